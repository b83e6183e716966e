#pragma once
// Driving the calculator's window offscreen: a fresh program directory (the
// built catalogue and PCENT.DBF, no working tables), the window, and the
// covariance dialog driven from a zero-delay timer while it is modal.

#include "expression/covent.h"
#include "expression/engine/unceval.h"
#include "expression/funcu.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/help.h"
#include "platform/ui/panels.h"
#include "platform/ui/msgbox.h"
#include "tests/support/modal.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kemto::test {

inline void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Sets a cell as the user's editor does when Enter is pressed.
inline void setCell(ui::TDBGrid* grid, int row, int column, const QString& text)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
}

inline QString cell(ui::TDBGrid* grid, int row, int column)
{
    return grid->model()->data(grid->model()->index(row, column)).toString();
}

class CalculatorFixture : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A run of the program in the build folder may have left working
        // tables there; each test starts without them.
        for (const char* t : {"varlist.DBF", "COVDAT.DBF"})
            QFile::remove(QDir(programDir()).filePath(QString::fromLatin1(t)));
        boxes = std::make_unique<ui::MessageRecorder>();
    }
    void TearDown() override
    {
        window.reset();
        boxes.reset();
        ProgramDirFixture::TearDown();
    }

    void open(char decimalChar = '.')
    {
        window = std::make_unique<expression::TFuncForm>(
            expression::TCalculatorSettings{programDir().toStdString(), decimalChar});
        window->show();
    }

    void define(const QString& formula)
    {
        window->EditEquation->setText(formula);
        click(window->BtnEnterEquation);
    }

    // Values and uncertainties by row, as typed.
    void enter(const std::vector<std::pair<QString, QString>>& rows)
    {
        for (int r = 0; r < int(rows.size()); ++r) {
            setCell(window->DBGridVarlist, r, 1, rows[size_t(r)].first);
            setCell(window->DBGridVarlist, r, 2, rows[size_t(r)].second);
        }
    }

    void calculate() { click(window->BtnCalculate); }

    // The report's lines.
    QStringList report() const { return window->MemoDerOut->toPlainText().split(QLatin1Char('\n')); }

    // Opens Enter Covariance, runs body on the dialog, then presses Done.
    void covariances(const std::function<void(expression::TfrmCovEntry&)>& body, bool done = true)
    {
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<expression::TfrmCovEntry*>(w);
            ASSERT_NE(dialog, nullptr);
            body(*dialog);
            if (done) {
                click(dialog->Button3);
                if (dialog->isVisible()) // refused: leave through Clear and Done
                    dialog->done(0);
            }
        });
        click(window->Button5);
    }

    // Fills the dialog's current new row.
    static void pair(expression::TfrmCovEntry& d, const char* v1, const char* v2, const QString& cov)
    {
        const int row = int(d.wwTable1->CurrentRow());
        setCell(d.wwDBGrid1, row, 0, QString::fromLatin1(v1));
        setCell(d.wwDBGrid1, row, 1, QString::fromLatin1(v2));
        setCell(d.wwDBGrid1, row, 2, cov);
    }

    std::unique_ptr<ui::MessageRecorder> boxes;
    std::unique_ptr<expression::TFuncForm> window;
};

} // namespace kemto::test
