#pragma once
// Support for the tests that drive the Tabular Conversion window: the
// window on a temporary program directory (with copies of the catalogue),
// delimited files written there, the open-file dialog answered, the
// column-title dialog driven, and the incoming grid's cells read.

#include "platform/dataset/dataset.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"
#include "platform/xbase/apollo.h"
#include "tabular/coltit.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/litebulb.h"
#include "tabular/scan.h"
#include "tests/support/modal.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kemto::test {

using tabular::TfrmScan;

// The user's choice in the column-title dialog.
enum class Titles { fromFirstLine, defaultsLine1Data, defaultsLine1Skipped, cancel };

class ScanWindowFixture : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        open();
    }

    void TearDown() override
    {
        ui::setOpenDialogHook({});
        scan.reset();
        ProgramDirFixture::TearDown();
    }

    void open()
    {
        scan = std::make_unique<TfrmScan>(mainTables, settings);
        scan->clock = [this] { return clockNow; };
        scan->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scan.get()));
        QApplication::processEvents();
    }

    // A row of the Token Library, written beside the window's handle.
    void addLibraryRow(const tabular::TTokenRow& row)
    {
        xbase::RecordBuffer r = scan->aplToken->BlankRecord();
        tabular::putTokenRow(r, row);
        scan->aplToken->Append(r);
        scan->tblToken->Refresh();
    }

    std::string writeFile(const QString& name, const std::string& bytes) const
    {
        const QString path = QDir(programDir()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    // Imports a file through the Import button as the user does: the open
    // dialog answered with the file, the title dialog with `titles`. The
    // boxes the import shows are recorded in `boxes`.
    void importFile(const std::string& path, Titles titles = Titles::fromFirstLine)
    {
        ui::setOpenDialogHook(
            [path](const ui::TOpenDialog&) { return std::optional<QString>(QString::fromStdString(path)); });
        titleDialogShown = false;
        QPointer<QTimer> watch = onNextModal([this, titles](QWidget* w) {
            auto* d = qobject_cast<tabular::TfrmColHeaders*>(w);
            if (!d) {
                ADD_FAILURE() << "another dialog than the column titles: " << w->objectName().toStdString();
                w->close();
                return;
            }
            titleDialogShown = true;
            if (titles == Titles::cancel) {
                QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
                return;
            }
            d->RadioGroup1->setItemIndex(titles == Titles::fromFirstLine ? 0 : 1);
            if (titles == Titles::defaultsLine1Skipped)
                d->CheckBox1->setChecked(false);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(scan->SpeedButton1, Qt::LeftButton);
        QApplication::processEvents();
        delete watch.data();
    }

    void importText(const std::string& bytes, Titles titles = Titles::fromFirstLine)
    {
        importFile(writeFile(QStringLiteral("data.csv"), bytes), titles);
    }

    // Chooses an item of a column box as the user does, by the keyboard.
    static void choose(QComboBox* box, int index)
    {
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
        QApplication::processEvents();
    }

    // The incoming grid as the user sees it: the column titles, and the
    // cells row by row.
    std::vector<std::string> gridTitles() const
    {
        std::vector<std::string> t;
        ui::TDBGridModel* m = scan->dbgIncoming->gridModel();
        for (int c = 0; c < m->columnCount(); ++c)
            t.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
        return t;
    }
    std::vector<std::vector<std::string>> gridRows() const
    {
        std::vector<std::vector<std::string>> rows;
        ui::TDBGridModel* m = scan->dbgIncoming->gridModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < m->columnCount(); ++c)
                row.push_back(m->data(m->index(r, c)).toString().toStdString());
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> items(const QComboBox* box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
    static std::vector<std::string> items(const QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }

    // The main window's tables as the window sees them: it only gives them
    // back.
    struct MainTables : conversion::TMainTables {
        int opened = 0;
        conversion::TUnitFilter filter;
        void openTables() override { ++opened; }
        void closeTables() override {}
        const conversion::TUnitFilter& unitFilter() const override { return filter; }
        void applyUnitFilter() override {}
        void applyUnitFilter(const conversion::TUnitFilter&) override {}
        void keepUnitFilter(const conversion::TUnitFilter&) override {}
        std::string chainSeek(const std::string&) override { return {}; }
    } mainTables;
    conversion::TSettingsMirror settings;
    std::unique_ptr<TfrmScan> scan;
    ui::MessageRecorder boxes;
    bool titleDialogShown = false;
    tabular::TStatusMarker::Clock::time_point clockNow = tabular::TStatusMarker::Clock::time_point{}
                                                         + std::chrono::hours(500000);
};

} // namespace kemto::test
