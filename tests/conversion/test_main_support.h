#pragma once
// Support for the tests that drive the main window: a fixture that starts
// the main window and the conversion dialog on a temporary copy of the
// catalogue, an independent list of the units a filter admits (read record
// by record, without tags, scopes or seeks), and helpers for modal dialogs
// and factor rows.

#include "conversion/convert.h"
#include "conversion/engine/unitfilter.h"
#include "conversion/qkmain.h"
#include "conversion/registry.h"
#include "data/layouts/layouts.h"
#include "platform/dataset/dataset.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dbgrid.h"
#include "platform/xbase/apollo.h"
#include "tests/support/modal.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kemto::test {

using conversion::TfrmConvert;
using conversion::TfrmMain;

inline std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Opens one catalogue table of the program directory on its own handle.
inline std::unique_ptr<xbase::TApollo> openCatalogueTable(const QString& dir, const char* name)
{
    data::registerCatalogueLayouts();
    auto a = std::make_unique<xbase::TApollo>();
    a->Open(dir.toStdString(), name);
    a->SetPassword(settings::tablePassword());
    return a;
}

// The LONG names of the Convert-From units a filter expression admits, in
// byte order: every record of UNITS.DBF in record order, tested one by one.
inline std::vector<std::string> unitsAdmitted(const QString& dir, const std::string& filter)
{
    auto a = openCatalogueTable(dir, "UNITS.DBF");
    const xbase::Expression e = a->Compile(filter);
    std::vector<std::string> names;
    for (a->GoTop(); !a->Eof(); a->Skip())
        if (a->Evaluate(e).logical)
            names.push_back(rtrim(a->GetString(a->FieldIndex("LONG"))));
    std::sort(names.begin(), names.end());
    return names;
}

// The first admitted name that sorts at or after the typed text, as the
// quick match must find it ("" past the last one).
inline std::string nearestName(const std::vector<std::string>& names, const std::string& typed)
{
    const auto it = std::lower_bound(names.begin(), names.end(), typed);
    return it == names.end() ? std::string() : *it;
}

inline std::string field(const dataset::TTable& t, const char* name) { return t.FieldByName(name)->AsString(); }

// The settings file as text values.
inline QString storedSetting(const QString& file, const char* key)
{
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(QString::fromLatin1(key)).toString();
}

class MainWindowFixture : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        conversion::overrideSystemDecimalPoint(systemPoint);
        beforeStart();
        start();
    }

    void TearDown() override
    {
        stop();
        conversion::overrideSystemDecimalPoint(std::nullopt);
        ProgramDirFixture::TearDown();
    }

    // Runs before the main window is created (settings, table changes).
    virtual void beforeStart() {}

    void start()
    {
        main = std::make_unique<TfrmMain>();
        convert = std::make_unique<TfrmConvert>(main->settingsMirror(), main->chain(), *main);
        main->setConvertDialog(convert.get());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        QApplication::processEvents();
    }

    void stop()
    {
        convert.reset();
        main.reset();
    }

    void restart()
    {
        stop();
        start();
    }

    // Types into the search box key by key (each key release seeks once).
    void type(const QString& text) { QTest::keyClicks(main->edFindFrom, text); }

    void search(const QString& text)
    {
        main->edFindFrom->clear();
        type(text);
        ASSERT_EQ(field(*main->tblFrom, "LONG"), text.toStdString()) << "no unit named " << text.toStdString();
    }

    // Selects the factor row to `target` in the factor grid, as a click does.
    void selectFactor(const std::string& target)
    {
        dataset::TTable& t = *main->tblTarg;
        long found = -1;
        for (long r = 0; r < t.RowCount() && found < 0; ++r)
            t.ReadRow(r, [&] {
                if (field(t, "TARGETUNIT") == target)
                    found = r;
            });
        ASSERT_GE(found, 0) << "no factor to " << target;
        main->DBGrid2->selectRow(static_cast<int>(found));
        QApplication::processEvents();
        ASSERT_EQ(field(t, "TARGETUNIT"), target);
    }

    std::vector<std::string> shownUnits() const { return unitsAdmitted(programDir(), main->unitFilter().expression()); }

    // The narrow parts the main window owns.
    conversion::TSettingsMirror& mirror() { return main->settingsMirror(); }
    conversion::TChain& chain() { return main->chain(); }
    // The chain's answer lines.
    QStringList history()
    {
        QStringList lines;
        for (const std::string& line : main->chain().history())
            lines << QString::fromStdString(line);
        return lines;
    }
    QString lastAnswer() { return QString::fromStdString(main->chain().lastAnswer()); }
    const conversion::TCurrentConversion& current() const { return main->currentConversion(); }

    std::optional<char32_t> systemPoint = U'.';
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmConvert> convert;
};

} // namespace kemto::test
