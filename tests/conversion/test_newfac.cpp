// The entry of new units and factors as a user drives it: Save Unit with
// the next unit code (also when two running copies save at the same
// moment), Save Factor with the source unit listed from then on, the
// duplicate checks, the factor box's keys and refusals, the scientific-form
// offer, and the subject areas offered.
#include "tests/conversion/test_main_support.h"

#include "conversion/engine/settingsmirror.h"
#include "conversion/newfac1.h"
#include "platform/core/numtext.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "tests/conversion/test_convert_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <gmock/gmock.h>
#include <set>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmNewFac;
using ui::MessageRecorder;

namespace {

// The catalogue's rows as another program reads them.
struct Catalogue {
    // Keeps just the directory: the queries open their table anew, so a result shows what is on
    // disk at that call, not what the dialog holds in memory.
    explicit Catalogue(const QString& dir) : dir_(dir) {}

    // The record of a unit ("" fields when there is none).
    std::map<std::string, std::string> unit(const std::string& name) const
    {
        // The stored name is trimmed on the right because dBase character fields are padded with
        // blanks to their width. The rest must match exactly, case included.
        return find("UNITS.DBF", [&](xbase::TApollo& a) { return rtrim(a.GetString(a.FieldIndex("LONG"))) == name; });
    }
    // The pair is directed: inches to meters does not match a row for meters to inches. An empty
    // map means that no such row exists.
    std::map<std::string, std::string> factor(const std::string& source, const std::string& target) const
    {
        return find("FACTORS.DBF", [&](xbase::TApollo& a) {
            return rtrim(a.GetString(a.FieldIndex("SOURCEUNIT"))) == source
                   && rtrim(a.GetString(a.FieldIndex("TARGETUNIT"))) == target;
        });
    }
    // Walks the whole table instead of stopping at the first match as factor() does, so a pair
    // stored twice shows up as 2.
    int factorCount(const std::string& source, const std::string& target) const
    {
        auto a = openCatalogueTable(dir_, "FACTORS.DBF");
        int n = 0;
        for (a->GoTop(); !a->Eof(); a->Skip())
            n += rtrim(a->GetString(a->FieldIndex("SOURCEUNIT"))) == source
                 && rtrim(a->GetString(a->FieldIndex("TARGETUNIT"))) == target;
        return n;
    }
    // Reads the first field of the table's first record, the counter that the tests compare with
    // the codes given to new units.
    long lastCode() const
    {
        auto a = openCatalogueTable(dir_, "LASTCOUN.DBF");
        a->GoTop();
        return static_cast<long>(a->GetNumber(0));
    }
    std::vector<std::string> areas() const
    {
        auto a = openCatalogueTable(dir_, "SCIGENID.DBF");
        std::vector<std::string> out;
        for (a->GoTop(); !a->Eof(); a->Skip())
            out.push_back(rtrim(a->GetString(a->FieldIndex("AREADESCRI"))));
        // Sorted by byte value, so the result does not depend on the order of the records and can
        // be compared directly with a sorted list.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    QString dir_;
    // Scans from the top and returns the first matching record as field name to text. With no
    // match the map stays empty, and a caller's at() on it throws, which fails the test.
    template <class F>
    std::map<std::string, std::string> find(const char* table, F match) const
    {
        auto a = openCatalogueTable(dir_, table);
        std::map<std::string, std::string> row;
        for (a->GoTop(); !a->Eof(); a->Skip())
            if (match(*a)) {
                for (int i = 0; i < a->FieldCount(); ++i) {
                    const xbase::Value v = a->GetValue(i);
                    // A numeric field is cut to its whole part, so 2.9 would read as "2". Codes
                    // compare cleanly this way, while a fraction such as "201.168" survives in a
                    // field of another type, which is copied as trimmed text.
                    row[a->Field(i).name] = v.type == 'N'   ? numtext::integerText(static_cast<long long>(v.number))
                                            : v.type == 'L' ? std::string(v.logical ? "T" : "F")
                                                            : rtrim(a->GetString(i));
                }
                break;
            }
        return row;
    }
};

// Runs the entry dialog against the fixture's program directory. Tests drive the dialog through
// its controls, read the message boxes from the recorder, and check the outcome in the tables
// through catalogue().
class EntryTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        // Set before the dialog is built. Under mode 1 the tests enter factors with a decimal
        // point; SaveFactorListsItsSourceUnit switches to mode 2 and reopens the dialog for the
        // comma.
        mirror.setInternationalMode(1);
        open();
    }
    void TearDown() override
    {
        // The QPointer turns null when the dialog is destroyed elsewhere, so a test that has
        // deleted the dialog itself does not cause a second delete here.
        if (entry)
            delete entry.data();
        // Released by hand because a member's destructor would run after TearDown, and the
        // recorder has to go before the base fixture is torn down.
        boxes.reset();
        ProgramDirFixture::TearDown();
    }

    // Also serves to reopen: an existing dialog is deleted first, so the fixture holds one at a
    // time. A failed assertion leaves open() but not its caller.
    void open()
    {
        if (entry)
            delete entry.data();
        entry = new TfrmNewFac(mirror);
        entry->show();
        // Several tests depend on focus changes and key events, so the window must be on screen
        // and activated before a test continues.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(entry.data()));
        entry->activateWindow();
        QApplication::processEvents();
    }

    // Chooses a unit in a lookup box by typing its name.
    static void pick(ui::TDBLookupCombo* box, const std::string& name)
    {
        // Old text is removed and the name sent as key presses, so the box makes its choice as it
        // does for a user. The asserts require that the typed name led to a choice, and to exactly
        // that unit.
        box->Edit()->setFocus();
        box->Edit()->selectAll();
        QTest::keyClick(box->Edit(), Qt::Key_Delete);
        QTest::keyClicks(box->Edit(), QString::fromStdString(name));
        ASSERT_TRUE(box->HasChoice()) << name;
        ASSERT_EQ(box->Value(), name);
    }

    // The unit page filled and Save Unit pressed.
    bool saveUnit(const QString& name, const QString& area = QStringLiteral("Length"), bool si = false)
    {
        entry->PageControl1->setCurrentIndex(1);
        typeOver(entry->Edit1, name);
        entry->Edit2->setFocus(); // leaving the name copies it into the singular box
        // The singular is the name without its last letter, "test furlongs" giving "test furlong",
        // so names passed in should end in a plural s.
        typeOver(entry->Edit2, name.chopped(1));
        typeOver(entry->Edit3, QStringLiteral("ab"));
        entry->cmbsciarea->setCurrentIndex(entry->cmbsciarea->findText(area));
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (entry->SIBox1->Checked() != si)
            clickControl(entry->SIBox1);
        // Success is judged by the stored counter, not by the dialog: it must rise by exactly one
        // across the click. A refused save leaves it unchanged and gives false.
        const long before = catalogue().lastCode();
        clickControl(entry->SpeedButton3);
        return catalogue().lastCode() == before + 1;
    }

    void fillFactor(const std::string& from, const std::string& to, const QString& factor, const QString& power)
    {
        entry->PageControl1->setCurrentIndex(0);
        pick(entry->DBLookupCombo1, from);
        pick(entry->DBLookupCombo2, to);
        // The texts are set directly, without key presses, so values that the box's key filter
        // would refuse can still reach Save Factor.
        entry->Edit4->setText(factor);
        entry->edit5->setText(power);
    }
    void saveFactor() { clickControl(entry->SpeedButton7); }

    Catalogue catalogue() const { return Catalogue(programDir()); }

    // Declared ahead of the dialog pointer and handed to each dialog by open(), so the mirror
    // outlives the dialogs that use it.
    conversion::TSettingsMirror mirror;
    QPointer<TfrmNewFac> entry;
    // Created with the fixture, before SetUp opens the dialog, and held by pointer so that
    // TearDown can end it at a chosen moment.
    std::unique_ptr<MessageRecorder> boxes = std::make_unique<MessageRecorder>();
};

TEST_F(EntryTest, SaveUnitTakesTheNextCodes)
{
    // Taken before the saves as the base for both codes: if it were 500, the two units would have
    // to get 501 and 502.
    const long last = catalogue().lastCode();
    ASSERT_TRUE(saveUnit("test furlongs", "Length", true));
    EXPECT_EQ(entry->Panel1->Caption(), "New unit \"test furlongs\" posted to unit table.");
    ASSERT_TRUE(saveUnit("test leagues"));
    EXPECT_TRUE(boxes->empty());
    const auto furlongs = catalogue().unit("test furlongs");
    EXPECT_EQ(furlongs.at("UCODE"), numtext::integerText(last + 1));
    EXPECT_EQ(catalogue().unit("test leagues").at("UCODE"), numtext::integerText(last + 2));
    // A new unit starts without the flag; saving a factor from it turns this to "T", as
    // SaveFactorListsItsSourceUnit checks.
    EXPECT_EQ(furlongs.at("TARGET"), "N");
    EXPECT_EQ(furlongs.at("SINGULAR"), "test furlong");
    EXPECT_EQ(furlongs.at("ABBR"), "ab");
    EXPECT_EQ(furlongs.at("SI"), "T");
    EXPECT_EQ(furlongs.at("SAC"), "LEN");
    // Compared with the value of a unit of the same area already in the catalogue, so the test
    // does not fix the number itself.
    EXPECT_EQ(furlongs.at("GC"), catalogue().unit("meters").at("GC"));
    EXPECT_FALSE(furlongs.at("CREATION_T").empty());
    // The page is empty again for the next unit.
    EXPECT_TRUE(entry->Edit1->text().isEmpty());
    EXPECT_EQ(entry->cmbsciarea->currentIndex(), -1);
}

TEST_F(EntryTest, SaveFactorListsItsSourceUnit)
{
    ASSERT_TRUE(saveUnit("test furlongs"));
    fillFactor("test furlongs", "meters", "201.168", "0");
    saveFactor();
    // The inner condition keeps last() from being called when no box was recorded; otherwise the
    // text of the unexpected box goes into the failure output.
    EXPECT_TRUE(boxes->empty()) << (boxes->empty() ? "" : boxes->last().text.toStdString());
    const auto f = catalogue().factor("test furlongs", "meters");
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.at("SCODE"), catalogue().unit("test furlongs").at("UCODE"));
    EXPECT_EQ(f.at("TCODE"), catalogue().unit("meters").at("UCODE"));
    EXPECT_EQ(f.at("FACTOR"), "201.168");
    EXPECT_EQ(f.at("POWER"), "0");
    // The count of digits typed, without the point: 201.168 has six.
    EXPECT_EQ(f.at("SIGNIFICAN"), "6");
    EXPECT_EQ(f.at("RECTYPE"), "R");
    EXPECT_EQ(f.at("EDITABLE"), "T");
    EXPECT_EQ(f.at("DATASOURCE"), "3");
    EXPECT_EQ(catalogue().unit("test furlongs").at("TARGET"), "T");
    EXPECT_EQ(catalogue().unit("meters").at("TARGET"), "T") << "a target keeps its flag";
    EXPECT_EQ(entry->Panel1->Caption(), "New factor converting test furlongs to meters posted to factor table.");
    EXPECT_TRUE(conversion::noPendingFactor());
    EXPECT_FALSE(entry->DBLookupCombo1->HasChoice());

    // An exact factor with the power "-" and the comma of the program's
    // other regional setting.
    mirror.setInternationalMode(2);
    open();
    // Entered with a comma and "-", but expected in the table as "2.01168" and "0": the stored
    // form does not follow the regional setting.
    fillFactor("test furlongs", "kilometers", "2,01168", "-");
    clickControl(entry->exactCheck);
    saveFactor();
    const auto exact = catalogue().factor("test furlongs", "kilometers");
    ASSERT_FALSE(exact.empty());
    EXPECT_EQ(exact.at("FACTOR"), "2.01168");
    EXPECT_EQ(exact.at("POWER"), "0");
    // With the exact box ticked, "E" takes the place of the digit count, which would have been 6
    // for 2,01168.
    EXPECT_EQ(exact.at("SIGNIFICAN"), "E");
    EXPECT_EQ(exact.at("EXACT"), "T");
}

class EntryWithMain : public MainWindowFixture {};

TEST_F(EntryWithMain, AUnitWithAFactorAppearsInTheMainList)
{
    // The dialog is given the main window fixture's own mirror, so both work from the same
    // settings.
    conversion::TSettingsMirror& m = mirror();
    MessageRecorder boxes;
    QPointer<TfrmNewFac> entry = new TfrmNewFac(m);
    entry->show();
    entry->PageControl1->setCurrentIndex(1);
    entry->Edit1->setText("zz test units");
    entry->Edit2->setText("zz test unit");
    entry->cmbsciarea->setCurrentIndex(0);
    ASSERT_TRUE(entry->SpeedButton3Click());
    entry->PageControl1->setCurrentIndex(0);
    QTest::keyClicks(entry->DBLookupCombo1->Edit(), "zz test units");
    QTest::keyClicks(entry->DBLookupCombo2->Edit(), "meters");
    entry->Edit4->setText("1.5");
    entry->edit5->setText("0");
    ASSERT_TRUE(entry->SpeedButton7Click());
    clickControl(entry->SpeedButton8);
    // Deferred deletions are not carried out by ordinary event processing outside the event loop,
    // so they are sent explicitly. Without this the QPointer could still be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(entry) << "OK closes and frees the dialog";
    EXPECT_TRUE(boxes.empty());

    // The tables are reopened and the unit filter applied again before searching, so the list is
    // built from the records just saved.
    main->closeTables();
    main->openTables();
    main->applyUnitFilter();
    search("zz test units");
    selectFactor("meters");
    EXPECT_EQ(main->edFactor->text(), "1.5 E0");
}

TEST_F(EntryTest, DuplicatePairsAreRefusedWhateverTheirFirstCharacter)
{
    // One name starts with a letter and the other with a digit, and each serves once as source, so
    // the duplicate check is tried with both kinds.
    ASSERT_TRUE(saveUnit("zz sample units"));
    ASSERT_TRUE(saveUnit("9 sample units"));
    fillFactor("zz sample units", "9 sample units", "2.5", "0");
    saveFactor();
    ASSERT_EQ(catalogue().factorCount("zz sample units", "9 sample units"), 1);

    // The answer is queued before the click that raises the box, since the save runs to its end
    // within that click.
    boxes->answerNext(ui::mrRetry);
    fillFactor("zz sample units", "9 sample units", "3.5", "0");
    saveFactor();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, "\"zz sample units\" converting to \"9 sample units\" already in database.");
    EXPECT_EQ(boxes->last().buttons, ui::mbCancelRetry);
    EXPECT_EQ(catalogue().factorCount("zz sample units", "9 sample units"), 1);
    EXPECT_EQ(entry->Edit4->text(), "3.5") << "Retry keeps the entries";

    // The reverse is another pair.
    boxes->clear();
    // The units are swapped and 0.4 is 1 / 2.5. No message may appear, because the pair counts as
    // a duplicate in one direction only.
    fillFactor("9 sample units", "zz sample units", "0.4", "0");
    saveFactor();
    EXPECT_TRUE(boxes->empty());
    EXPECT_EQ(catalogue().factorCount("9 sample units", "zz sample units"), 1);

    // A catalogue pair is found as well; Cancel clears the page.
    boxes->answerNext(ui::mrCancel);
    fillFactor("inches", "meters", "2.54", "-2");
    saveFactor();
    EXPECT_EQ(catalogue().factorCount("inches", "meters"), 1);
    EXPECT_TRUE(entry->Edit4->text().isEmpty());
    EXPECT_FALSE(entry->DBLookupCombo1->HasChoice());
}

TEST_F(EntryTest, SaveFactorChecks)
{
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* factor;
        const char* power;
        const char* message;
    };
    // Inches to feet is already in the catalogue, yet the rows using that pair expect the message
    // about the factor or power. They therefore also show that the entries are checked before the
    // duplicate search.
    const Row rows[] = {
        {"no source", "", "meters", "2.5", "0", "Must have a Source Unit"},
        {"no target", "inches", "", "2.5", "0", "Must have a Target Unit"},
        {"same unit", "inches", "inches", "2.5", "0", "Target Unit cannot be same as Source Unit"},
        {"no factor", "inches", "feet", "", "0", "Must have Factor"},
        {"no power", "inches", "feet", "2.5", "", "Must have Power of Ten (zero OK, \"-\" OK)"},
        {"zero", "inches", "feet", "0", "0", "A factor must be a number above zero. You entered \"0\""},
        {"two points", "inches", "feet", "1.2.3", "0",
         "A factor can contain only numbers and one decimal character (\".\"), without blanks. You entered "
         "\"1.2.3\""},
        {"points only", "inches", "feet", "..", "0",
         "A factor can contain only numbers and one decimal character (\".\"), without blanks. You entered \"..\""},
        {"power too large", "inches", "feet", "2.5", "100",
         "A power of ten must be a whole number from -99 to 99. You entered \"100\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        boxes->clear();
        // Retry leaves the entries in place, so the choices of the previous row must be cleared or
        // the "no source" and "no target" cases would not be empty.
        entry->DBLookupCombo1->Clear();
        entry->DBLookupCombo2->Clear();
        // An empty name means the box stays without a choice; pick() would fail on it, as it
        // asserts that a unit was found.
        if (*r.from)
            pick(entry->DBLookupCombo1, r.from);
        if (*r.to)
            pick(entry->DBLookupCombo2, r.to);
        entry->Edit4->setText(r.factor);
        entry->edit5->setText(r.power);
        boxes->answerNext(ui::mrRetry);
        saveFactor();
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->last().text.toStdString(), r.message);
        EXPECT_EQ(boxes->last().type, ui::TMsgDlgType::mtWarning);
        EXPECT_EQ(entry->Edit4->text(), r.factor);
        EXPECT_EQ(catalogue().factorCount("inches", "feet"), 1) << "the catalogue's own row only";
    }
}

TEST_F(EntryTest, TheFactorBoxsKeys)
{
    ui::TEdit* box = entry->Edit4;
    box->setFocus();
    QTest::keyClicks(box, "2.5");
    QTest::keyClick(box, Qt::Key_A);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, "Only numbers and decimals are valid.");
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->text(), "2.5") << "refused keys are not entered";
    // From "2.5", Backspace leaves "2.", Left moves before the point, Delete removes it and Right
    // finds nothing to pass. Typing 75 then gives "275".
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClicks(box, "75");
    EXPECT_EQ(box->text(), "275");
    // The two messages are those for A and Space; the editing keys that followed must add none.
    EXPECT_EQ(boxes->boxes().size(), 2u) << "Backspace, Delete and the arrows take no message";

    QApplication::clipboard()->setText("3.048");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "3.048");
    // The text starts with digits, but the comma, the blank and the letters are outside what is
    // accepted here. Nothing of it may be entered, not even the leading 3.
    QApplication::clipboard()->setText("3,5 ft");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "3.048") << "a pasted text with other characters is refused whole";
    EXPECT_EQ(boxes->last().text, "Only numbers and decimals are valid.");
}

TEST_F(EntryTest, ThePowerBoxIsCheckedOnLeaving)
{
    // A minus sign that is not in front, a letter, and a number just past the limit of 99. Moving
    // the focus to the factor box triggers the check, and each must raise exactly one message.
    for (const char* bad : {"1-2", "x", "100"}) {
        boxes->clear();
        typeOver(entry->edit5, bad);
        entry->Edit4->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(boxes->boxes().size(), 1u) << bad;
        EXPECT_TRUE(boxes->last().text.endsWith(QStringLiteral("You entered \"%1\"").arg(bad)));
    }
}

TEST_F(EntryTest, TheScientificFormIsOffered)
{
    // The power is set first, because accepting the offer has to add to it: 12.5 with power 2
    // becomes 1.25 with power 3, both being 1250.
    entry->edit5->setText("2");
    typeOver(entry->Edit4, "12.5");
    boxes->answerNext(ui::mrOk);
    entry->edit5->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().helpCtx, 1002);
    EXPECT_EQ(boxes->last().buttons, ui::mbOK | ui::mbCancel | ui::mbHelp);
    EXPECT_EQ(entry->Edit4->text(), "1.25");
    EXPECT_EQ(entry->edit5->text(), "3") << "the power typed is folded in";

    // Below one the offer is made as well, and Cancel must leave the factor as typed.
    typeOver(entry->Edit4, "0.05");
    boxes->answerNext(ui::mrCancel);
    entry->edit5->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(entry->Edit4->text(), "0.05");

    boxes->clear();
    // Each has a value from 1 up to but not including 10. Leading zeros do not matter, so 007.5
    // counts as 7.5.
    for (const char* formed : {"007.5", "7", "1.5"}) {
        typeOver(entry->Edit4, formed);
        entry->edit5->setFocus();
        QApplication::processEvents();
    }
    EXPECT_TRUE(boxes->empty()) << "a factor in the form is never questioned";
}

TEST_F(EntryTest, ADuplicateUnitAnsweredWithRetryKeepsWhatWasTyped)
{
    const long last = catalogue().lastCode();
    boxes->answerNext(ui::mrRetry);
    EXPECT_FALSE(saveUnit("inches"));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, "Unit \"inches\" already in database.");
    EXPECT_EQ(entry->Edit1->text(), "inches");
    EXPECT_EQ(entry->Edit3->text(), "ab");
    // Retry kept the page filled, so a second click without retyping raises the same duplicate
    // message, this time answered with Cancel.
    boxes->answerNext(ui::mrCancel);
    clickControl(entry->SpeedButton3);
    EXPECT_TRUE(entry->Edit1->text().isEmpty()) << "Cancel clears the page";
    EXPECT_EQ(catalogue().lastCode(), last);

    for (const char* missing : {"name", "area"}) {
        boxes->clear();
        // In the "name" case the area is missing too, since it is reset below for both cases. The
        // expected message thus shows that the name is checked before the area.
        entry->Edit1->setText(std::string(missing) == "name" ? "" : "new units");
        entry->Edit2->setText("new unit");
        entry->cmbsciarea->setCurrentIndex(-1);
        boxes->answerNext(ui::mrRetry);
        clickControl(entry->SpeedButton3);
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->last().text, std::string(missing) == "name" ? "Must have a description for Units (plural)"
                                                                     : "Must have a Science Area for Unit");
    }
}

TEST_F(EntryTest, EverySubjectAreaIsOffered)
{
    std::vector<std::string> offered;
    for (int i = 0; i < entry->cmbsciarea->count(); ++i)
        offered.push_back(entry->cmbsciarea->itemText(i).toStdString());
    // The fixed count keeps the comparison with the table from passing on two empty lists.
    EXPECT_EQ(offered.size(), 42u);
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
    EXPECT_EQ(offered, catalogue().areas());
}

TEST_F(EntryTest, TwoRunningCopiesNeverHandOutTheSameCode)
{
    // The dialog is closed before the other processes start, so the codes come from them alone.
    // TearDown then finds a null pointer and skips its own delete.
    delete entry.data();
    const long last = catalogue().lastCode();
    // Both children get this path, but the file is created only after both have started and had
    // 300 ms to get ready. It acts as a common starting signal, so that their requests overlap.
    const QString go = QDir(programDir()).filePath("go");
    constexpr int perCopy = 12;
    QProcess a, b;
    a.start(KEMTO_UNITCODE_CHILD, {go, "copya", QString::number(perCopy)});
    b.start(KEMTO_UNITCODE_CHILD, {go, "copyb", QString::number(perCopy)});
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    QThread::msleep(300);
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
    std::set<long long> codes;
    for (QProcess* p : {&a, &b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        ASSERT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), perCopy) << out.toStdString();
        for (const QString& line : lines) {
            long long code = 0;
            ASSERT_EQ(numtext::readInteger(line.toStdString(), code), numtext::ReadStatus::ok);
            // insert() reports false in second when the code is already in the set, whether it
            // came from the same copy or the other one.
            EXPECT_TRUE(codes.insert(code).second) << "code " << code << " handed out twice";
        }
    }
    EXPECT_EQ(codes.size(), 2u * perCopy);
    EXPECT_EQ(*codes.begin(), last + 1);
    // Distinct codes with this first and last value leave no gaps: if the counter stood at 500,
    // the 24 codes must be exactly 501 to 524, and the counter must end at 524.
    EXPECT_EQ(*codes.rbegin(), last + 2 * perCopy);
    EXPECT_EQ(catalogue().lastCode(), last + 2 * perCopy);
}

} // namespace
