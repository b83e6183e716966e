// The Token Properties dialog from the Tabular Conversion window's openers:
// a custom token defined and leaving the undefined list, the factor rewritten
// in both decimal modes, a conventional token picked from the catalogue, a
// reversed row, Cancel, refused entries, a failed post, the single-factor
// run's panels, an edit of a duplicate run-token row reaching every row of
// its token, and the lookup of the target's abbreviation.

#include "tests/tabular/scan_support.h"

#include "platform/ui/edit.h"
#include "platform/ui/help.h"
#include "platform/ui/lookupcombo.h"
#include "tabular/custom.h"
#include "tabular/engine/tokenrow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace kemto::test {
namespace {

using tabular::TfrmCustom;
using tabular::TTokenRow;
using Texts = std::vector<std::string>;

// Types into a box as the user does and leaves it by Tab.
void typeAndLeave(ui::TEdit* box, const QString& text)
{
    // The text is selected first so that typing replaces it. The Tab matters as much as the keys:
    // leaving the box is what makes the factor box rewrite its entry, whereas setText alone
    // changes the text without that step.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Adds to the window fixture what these tests share: an import with tokens, a way to act inside a
// modal dialog, and the rows of a token table read back for comparison.
class TokenDialog : public ScanWindowFixture {
protected:
    // An import whose value column holds a number and a token.
    void importTokens(const std::string& lines)
    {
        // The first line is taken for the column title, so the lines passed in are all data.
        importText("Amount\n" + lines);
        choose(scan->cboValCol, 0);
        choose(scan->cboUnitCol, 1);
        // Forgets what the import has shown, so that a test can later ask for no boxes at all.
        // Boxes shown by the page change that follows are still recorded.
        boxes.clear();
        scan->TabbedNotebook1->setCurrentIndex(1);
    }
    // Runs body on the dialog the next click opens.
    void withDialog(QAbstractButton* opener, std::function<void(TfrmCustom&)> body)
    {
        bool shown = false;
        // Set up before the click, because the click does not return while the modal dialog is
        // open. Capturing by reference is sound for the same reason: the locals outlive the
        // dialog, and the timer is deleted before this method returns.
        QPointer<QTimer> watch = onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<TfrmCustom*>(w);
            if (!d) {
                ADD_FAILURE() << "another dialog: " << w->objectName().toStdString();
                w->close();
                return;
            }
            shown = true;
            // The tests send keys and move the focus, and focus changes reach the boxes only in an
            // active window.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            body(*d);
            // A dialog that body leaves open is cancelled here; otherwise the click below would
            // never return. This also covers a failed ASSERT in body, which leaves only body, and
            // it lets a test look at a dialog without writing anything.
            if (d->isVisible())
                QTest::mouseClick(d->SpeedButton3, Qt::LeftButton);
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        QApplication::processEvents();
        // The QPointer is null if the timer has already gone, and deleting null does nothing. If
        // no dialog came, this keeps the watch from firing on a later one with references to
        // locals that no longer exist.
        delete watch.data();
        // Catches an opener that opened nothing, such as a disabled button; the checks in body
        // would otherwise be skipped without a failure.
        EXPECT_TRUE(shown);
    }
    std::vector<TTokenRow> rows(dataset::TTable& t)
    {
        std::vector<TTokenRow> out;
        // Reads the table beneath the dataset, in that table's current order. The walk leaves its
        // cursor at the end, hence the Refresh before returning; a test that needs a certain row
        // must move to it again afterwards.
        xbase::TApollo& a = t.Apollo();
        for (a.GoTop(); !a.Eof(); a.Skip())
            out.push_back(tabular::readTokenRow(a));
        t.Refresh();
        return out;
    }
    // The factor is 3.048 with a power of -1, so 0.3048, and "E" marks it as exact. The custom
    // flag keeps its default, which makes this a conventional row; tests that expect a custom one
    // set the flag on a copy.
    static TTokenRow feetToMeters()
    {
        TTokenRow r;
        r.token = tabular::tokenKey("ft");
        r.source = "feet";
        r.sabb = "ft";
        r.target = "meters";
        r.tabb = "m";
        r.incomprec = "12 Digits";
        r.rounding = "Liberal";
        r.factor = "3.048";
        r.power = -1;
        r.significan = "E";
        return r;
    }
};

TEST_F(TokenDialog, ACustomTokenIsDefinedAndLeavesTheUndefinedList)
{
    importTokens("12.5 ft\n3 m\n");
    ASSERT_EQ(items(scan->lbUndefinedTokens), (Texts{"ft", "m"}));
    withDialog(scan->sbCustom, [&](TfrmCustom& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Custom Token Properties"));
        EXPECT_TRUE(d.edFromCustom->isVisible());
        EXPECT_FALSE(d.dbpFromQK->isVisible());
        // The label shows the key with its padding to 37 characters, not the bare "ft".
        EXPECT_EQ(d.labelBox4->Caption(), QStringLiteral("Token: ") + QString::fromStdString(tabular::tokenKey("ft")));
        EXPECT_TRUE(d.cbAutomatic->Checked());
        EXPECT_FALSE(d.edit1->isEnabled());
        typeAndLeave(d.edFromCustom, QStringLiteral("feet"));
        typeAndLeave(d.edFromAbbr, QStringLiteral("ft"));
        typeAndLeave(d.edToCustom, QStringLiteral("meters"));
        typeAndLeave(d.EdToAbbr, QStringLiteral("m"));
        // Leaving the box splits the entry into a factor with one digit before the decimal
        // character and a power of ten: 30.48 becomes 3.048 and 1, with 4 significant digits. The
        // question mark appears beside a power that was worked out this way.
        typeAndLeave(d.edFactor, QStringLiteral("30.48"));
        EXPECT_EQ(d.edFactor->text(), QStringLiteral("3.048"));
        EXPECT_EQ(d.edPower->text(), QStringLiteral("1"));
        EXPECT_EQ(d.edSignif->text(), QStringLiteral("4"));
        EXPECT_EQ(d.lblPowerQuestion->text(), QStringLiteral("?"));
        // Edit1 takes a number of digits only while Automatic is off. The 2 typed here is stored
        // in the row as "2 Digits".
        d.cbAutomatic->setChecked(false);
        EXPECT_TRUE(d.edit1->isEnabled());
        d.edit1->setText(QStringLiteral("2"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    const std::vector<TTokenRow> library = rows(*scan->tblToken);
    ASSERT_EQ(library.size(), 1u);
    const TTokenRow& r = library[0];
    EXPECT_EQ(r.token, tabular::tokenKey("ft"));
    EXPECT_TRUE(r.custom);
    EXPECT_EQ(r.source, "feet");
    EXPECT_EQ(r.sabb, "ft");
    EXPECT_EQ(r.target, "meters");
    EXPECT_EQ(r.tabb, "m");
    EXPECT_EQ(r.factor, "3.048");
    EXPECT_EQ(r.power, 1);
    EXPECT_EQ(r.significan, "4");
    EXPECT_EQ(r.incomprec, "2 Digits");
    EXPECT_EQ(r.rounding, "Standard");
    // Only the defined token leaves the list, and the selection falls on the one that remains, so
    // the next click on the button works on "m" without a choice by the user.
    EXPECT_EQ(items(scan->lbUndefinedTokens), Texts{"m"});
    EXPECT_EQ(scan->lbUndefinedTokens->currentRow(), 0);
    // The flag must be down and the FACTOR field read-only again once the row is written; left
    // otherwise, the window would stay in the state meant for the write.
    EXPECT_FALSE(scan->tokenCheckRunning);
    EXPECT_TRUE(scan->tblToken->FieldByName("FACTOR")->ReadOnly);
    EXPECT_TRUE(boxes.empty());

    // The last token defined empties the list and rests the buttons.
    withDialog(scan->sbCustom, [&](TfrmCustom& d) {
        // Filled by setText, so no box is left and nothing is rewritten; factor, power and digits
        // are therefore all given here.
        d.edFromCustom->setText(QStringLiteral("meters"));
        d.edToCustom->setText(QStringLiteral("feet"));
        d.edFactor->setText(QStringLiteral("3.2808"));
        d.edPower->setText(QStringLiteral("0"));
        d.edSignif->setText(QStringLiteral("5"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    EXPECT_EQ(scan->lbUndefinedTokens->count(), 0);
    EXPECT_FALSE(scan->sbCustom->isEnabled());
    EXPECT_FALSE(scan->sbConventional->isEnabled());
    EXPECT_EQ(rows(*scan->tblToken).size(), 2u);

    // The next token check finds both.
    boxes.clear();
    // The check button is pressed from the first page, with the messages cleared, so an empty
    // record afterwards means that the check found no undefined token.
    scan->TabbedNotebook1->setCurrentIndex(0);
    QTest::mouseClick(scan->btnCheckToken, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(scan->sysState.tokensDefined);
    // Row 0 is "ft", which sorts before "m"; its factor has to come from the library row written
    // by the dialog.
    EXPECT_EQ(rows(*scan->tblRunToken)[0].factor, "3.048");
}

// What is shown and what is stored are kept apart because the decimal character differs between
// them in comma mode: 2,54 in the box is 2.54 in the library. The power is given twice, as the
// box's text and as the row's number.
struct TypedFactor {
    const char* name;
    char decimal;
    const char* typed;
    const char *shown, *power, *signif, *stored;
    long storedPower;
};

// TokenDialog is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class FactorsInTheDialog : public TokenDialog, public ::testing::WithParamInterface<TypedFactor> {};

void PrintTo(const TypedFactor& f, std::ostream* os) { *os << f.name; }

// The factor box reads and writes the program's decimal character; the
// library keeps a point.
TEST_P(FactorsInTheDialog, AreRewrittenAndStored)
{
    const TypedFactor& f = GetParam();
    // The settings are changed first, and then the window that SetUp opened is replaced, so that
    // the window under test is built with the new characters. The thousands separator is switched
    // as well, since the two must differ.
    settings.DecimalSymbol = f.decimal;
    settings.ThousandsSeparator = f.decimal == ',' ? '.' : ',';
    scan.reset();
    open();
    importTokens("12 ft\n");
    withDialog(scan->sbCustom, [&](TfrmCustom& d) {
        d.edFromCustom->setText(QStringLiteral("inches"));
        d.edToCustom->setText(QStringLiteral("millimeters"));
        typeAndLeave(d.edFactor, QString::fromLatin1(f.typed));
        EXPECT_EQ(d.edFactor->text(), QString::fromLatin1(f.shown));
        EXPECT_EQ(d.edPower->text(), QString::fromLatin1(f.power));
        EXPECT_EQ(d.edSignif->text(), QString::fromLatin1(f.signif));
        // Unticking the exact box counts the digits again.
        d.cbExactFactor->setChecked(true);
        // Ticking the box overwrites the digit count with "E". The count is not kept aside for the
        // way back: it is worked out again from the factor, and must equal the first one.
        EXPECT_EQ(d.edSignif->text(), QStringLiteral("E"));
        d.cbExactFactor->setChecked(false);
        EXPECT_EQ(d.edSignif->text(), QString::fromLatin1(f.signif));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    const std::vector<TTokenRow> library = rows(*scan->tblToken);
    ASSERT_EQ(library.size(), 1u);
    // A comma here would mean that the text of the box went into the table unchanged.
    EXPECT_EQ(library[0].factor, f.stored);
    EXPECT_EQ(library[0].power, f.storedPower);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, FactorsInTheDialog,
    ::testing::Values(TypedFactor{"Point", '.', "25.4", "2.54", "1", "3", "2.54", 1},
                      TypedFactor{"PointLeadingZeros", '.', "0.0050", "5.0", "-3", "2", "5.0", -3},
                      TypedFactor{"PointWhole", '.', "1234", "1.234", "3", "4", "1.234", 3},
                      TypedFactor{"PointThousands", '.', "1,234.5", "1.2345", "3", "5", "1.2345", 3},
                      TypedFactor{"PointNegativeExponent", '.', "-2.54E-1", "-2.54", "-1", "3", "-2.54", -1},
                      TypedFactor{"Comma", ',', "25,4", "2,54", "1", "3", "2.54", 1},
                      TypedFactor{"CommaLeadingZeros", ',', "0,0050", "5,0", "-3", "2", "5.0", -3},
                      TypedFactor{"CommaPointIsThousands", ',', "1.234,5", "1,2345", "3", "5", "1.2345", 3},
                      TypedFactor{"CommaExponent", ',', "2,54e2", "2,54", "2", "3", "2.54", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenDialog, RefusedEntriesKeepTheDialogOpenAndWriteNothing)
{
    importTokens("12.5 ft\n");
    withDialog(scan->sbCustom, [&](TfrmCustom& d) {
        d.edFromCustom->setText(QStringLiteral("feet"));
        // Only the first unit is filled in, so OK must ask for the rest and leave the dialog open.
        // The entries stay in the boxes from one refusal to the next, and each step below mends
        // one of them and spoils another.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text, QString::fromLatin1(tabular::designateMessage));
        EXPECT_TRUE(d.isVisible());

        // One character over the limit of 37. The remaining boxes are filled with good values so
        // that the length alone is refused.
        d.edToCustom->setText(QString(38, QLatin1Char('u')));
        d.edFactor->setText(QStringLiteral("3.048"));
        d.edPower->setText(QStringLiteral("-1"));
        d.edSignif->setText(QStringLiteral("E"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text,
                  QStringLiteral("The Convert To unit holds 38 characters; it can hold at most 37. Aborting."));
        EXPECT_EQ(d.edToCustom->text().size(), 38) << "nothing is cut";

        d.edToCustom->setText(QStringLiteral("meters"));
        // A sign inside the number. The power and the digits set earlier are still good, which
        // leaves the factor as the only cause.
        d.edFactor->setText(QStringLiteral("3.0-48"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text, QString::fromLatin1(tabular::numbersMessage));
        EXPECT_TRUE(d.isVisible());

        // A post the table refuses: the dialog stays open, the library takes
        // no row, and the flag is down again.
        d.edFactor->setText(QStringLiteral("3.048"));
        // Stands in for a write error: the exception is thrown just before the row is posted, when
        // all entries have passed. Its text must reach the user, with a full stop added.
        scan->tblToken->BeforePost = [](dataset::TTable&) { throw kemto::Exception("the disk is full"); };
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text, QStringLiteral("the disk is full."));
        EXPECT_TRUE(d.isVisible());
        // The flag has to come down on the failure path too, not only after a good post.
        EXPECT_FALSE(scan->tokenCheckRunning);
        scan->tblToken->BeforePost = {};
        // Cancel writes nothing.
        QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(rows(*scan->tblToken).empty());
    EXPECT_EQ(items(scan->lbUndefinedTokens), Texts{"ft"});
    // The refused row must not stay pending: a dataset left in an insert or edit state could still
    // post it on a later move.
    EXPECT_EQ(scan->tblToken->State(), dataset::TDataSetState::dsBrowse);
}

TEST_F(TokenDialog, AConventionalTokenIsPickedFromTheCatalogue)
{
    importTokens("12.5 ft\n");
    withDialog(scan->sbConventional, [&](TfrmCustom& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Conventional Token Properties"));
        EXPECT_TRUE(d.dbpFromQK->isVisible());
        EXPECT_FALSE(d.edFromCustom->isVisible());
        EXPECT_FALSE(d.SpeedButton2->isEnabled()) << "help is the custom face's";
        // Nothing chosen yet.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text, QString::fromLatin1(tabular::noValueMessage));
        EXPECT_TRUE(d.isVisible());
        // Typed in upper case, searched in lower case.
        d.dbpFromQK->setFocus();
        QTest::keyClicks(d.dbpFromQK->Edit(), QStringLiteral("FEET"));
        EXPECT_EQ(d.dbpFromQK->Text(), QStringLiteral("feet"));
        // The abbreviation follows the unit as soon as the typed text matches one; no Tab is
        // needed.
        EXPECT_EQ(d.lbFromAbbr->Caption(), QStringLiteral("ft"));
        d.dbpToQK->setFocus();
        QTest::keyClicks(d.dbpToQK->Edit(), QStringLiteral("meters"));
        EXPECT_EQ(d.dbpToQK->Text(), QStringLiteral("meters"));
        // Factor, power and significance come from the catalogue once both units are chosen; the
        // user types none of them here.
        EXPECT_EQ(d.labelBox1->Caption(), QStringLiteral("3.048"));
        EXPECT_EQ(d.labelBox2->Caption(), QStringLiteral("-1"));
        EXPECT_EQ(d.labelBox3->Caption(), QStringLiteral("E"));
        EXPECT_TRUE(d.CheckBox1->Checked());
        EXPECT_EQ(d.lbToAbbr->Caption(), QStringLiteral("m"));
        // The third item, stored as "Best Fit". Automatic is left ticked, so the precision is
        // stored as that word and not as a number of digits.
        d.cborounding->setCurrentIndex(2);
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    const std::vector<TTokenRow> library = rows(*scan->tblToken);
    ASSERT_EQ(library.size(), 1u);
    EXPECT_FALSE(library[0].custom);
    EXPECT_EQ(library[0].source, "feet");
    EXPECT_EQ(library[0].target, "meters");
    EXPECT_EQ(library[0].factor, "3.048");
    EXPECT_EQ(library[0].power, -1);
    EXPECT_EQ(library[0].significan, "E");
    EXPECT_EQ(library[0].rounding, "Best Fit");
    EXPECT_EQ(library[0].incomprec, "Automatic");
    EXPECT_EQ(scan->lbUndefinedTokens->count(), 0);
}

TEST_F(TokenDialog, RowsAreEditedOnTheirFaceOrReversedAndTheTargetAbbreviationLookedUp)
{
    addLibraryRow(feetToMeters());
    scan->TabbedNotebook1->setCurrentIndex(1);
    ASSERT_TRUE(scan->btnRegEditToken->isEnabled());

    // Its own face: the conventional row with its units chosen; OK without
    // changes writes the same values back.
    withDialog(scan->btnRegEditToken, [&](TfrmCustom& d) {
        // The row's custom flag picks the face: this row is conventional, so the catalogue boxes
        // appear with both units already chosen.
        EXPECT_FALSE(d.customMode);
        EXPECT_TRUE(d.dbpFromQK->HasChoice());
        EXPECT_TRUE(d.dbpToQK->HasChoice());
        // The stored "12 Digits" is taken apart again for the box; OK must put the same words
        // back, as the comparison after the dialog shows.
        EXPECT_EQ(d.edit1->text(), QStringLiteral("12"));
        EXPECT_EQ(d.cborounding->currentText(), QStringLiteral("Liberal"));
        EXPECT_EQ(d.cborounding->count(), 4);
        EXPECT_FALSE(d.cborounding->isEditable()) << "its four items only";
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    EXPECT_EQ(rows(*scan->tblToken), std::vector<TTokenRow>{feetToMeters()});

    // Reversed: the custom face with the row's units, abbreviations and
    // factor; OK makes it custom.
    withDialog(scan->btnRevEditToken, [&](TfrmCustom& d) {
        // The reversed opener shows the face the row does not belong to. That alone changes
        // nothing; only OK turns the row into a custom one.
        EXPECT_TRUE(d.customMode);
        EXPECT_EQ(d.edFromCustom->text(), QStringLiteral("feet"));
        EXPECT_EQ(d.EdToAbbr->text(), QStringLiteral("m"));
        EXPECT_EQ(d.edFactor->text(), QStringLiteral("3.048"));
        EXPECT_EQ(d.edPower->text(), QStringLiteral("-1"));
        EXPECT_TRUE(d.cbExactFactor->Checked());
        EXPECT_EQ(d.edSignif->text(), QStringLiteral("E"));
        // The exact box is still ticked, and setText does not untick it. The row must take the 4
        // from the significance box, not "E" from the tick.
        d.edSignif->setText(QStringLiteral("4"));
        QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(ui::lastHelpTopic(), 1033);
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    TTokenRow custom = feetToMeters();
    custom.custom = true;
    custom.significan = "4";
    EXPECT_EQ(rows(*scan->tblToken), std::vector<TTokenRow>{custom});

    // A custom row after an exact one: the factor's exact box follows its
    // own significance.
    withDialog(scan->btnRegEditToken, [&](TfrmCustom& d) { EXPECT_FALSE(d.cbExactFactor->Checked()); });

    // Reversed back, with the target unit gone from the units by code: its
    // abbreviation is cleared, not kept from the earlier choice.
    withDialog(scan->btnRevEditToken, [&](TfrmCustom& d) {
        EXPECT_EQ(d.lbToAbbr->Caption(), QStringLiteral("m"));
        d.dbpToQK->setFocus();
        // Emptied first, because the keys go to the box as they are and would otherwise be mixed
        // with the unit already in it.
        d.dbpToQK->Clear();
        QTest::keyClicks(d.dbpToQK->Edit(), QStringLiteral("inches"));
        EXPECT_EQ(d.lbToAbbr->Caption(), QStringLiteral("in"));
        xbase::TApollo& byCode = scan->tblUnitLookupAbbr->Apollo();
        ASSERT_TRUE(byCode.Locate("TRIM(LONG) == \"meters\""));
        // The code is read before the deletion, while the record is still current. The loop then
        // removes every record with that code, so that no second one can supply the abbreviation.
        // Only the copy in the temporary directory changes.
        const long double code = byCode.GetNumber(byCode.FieldIndex("UCODE"));
        while (byCode.Seek(code))
            byCode.Delete();
        d.dbpToQK->Clear();
        QTest::keyClicks(d.dbpToQK->Edit(), QStringLiteral("meters"));
        // The unit can still be chosen and its factor found; only the lookup by code comes back
        // empty. The "in" of the choice before must not stay beside "meters".
        EXPECT_EQ(d.labelBox1->Caption(), QStringLiteral("3.048"));
        EXPECT_EQ(d.lbToAbbr->Caption(), QString());
    });
}

// The factor box rewrites what the user types; a row's factor that the
// user only passes through keeps its power of ten.
TEST_F(TokenDialog, PassingThroughTheFactorBoxKeepsTheRowsPower)
{
    importTokens("12 ft\n");
    addLibraryRow(feetToMeters());
    // importTokens has already turned to the second page, before the row was there. Going away and
    // back enters the page again with the row in the library.
    scan->TabbedNotebook1->setCurrentIndex(0);
    scan->TabbedNotebook1->setCurrentIndex(1);
    withDialog(scan->btnRevEditToken, [&](TfrmCustom& d) {
        ASSERT_TRUE(d.customMode);
        d.edFactor->setFocus();
        // Focus and Tab with no typing. Had the box worked on its own text, 3.048 would have given
        // a power of 0 and 4 digits, and the factor would have become ten times too large; the
        // power must stay -1 and the significance "E".
        QTest::keyClick(d.edFactor, Qt::Key_Tab);
        EXPECT_EQ(d.edFactor->text(), QStringLiteral("3.048"));
        EXPECT_EQ(d.edPower->text(), QStringLiteral("-1"));
        EXPECT_EQ(d.edSignif->text(), QStringLiteral("E"));
        EXPECT_TRUE(d.lblPowerQuestion->text().isEmpty());
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    TTokenRow custom = feetToMeters();
    custom.custom = true;
    EXPECT_EQ(rows(*scan->tblToken), std::vector<TTokenRow>{custom});

    // A factor typed anew brings its own power.
    withDialog(scan->btnRegEditToken, [&](TfrmCustom& d) {
        // Here the text is typed, so the power is worked out anew: 0.3048 gives -1 and 30.48 gives
        // 1, whatever the row held before. The dialog is then cancelled by withDialog.
        typeAndLeave(d.edFactor, QStringLiteral("0.3048"));
        EXPECT_EQ(d.edFactor->text(), QStringLiteral("3.048"));
        EXPECT_EQ(d.edPower->text(), QStringLiteral("-1"));
        EXPECT_EQ(d.lblPowerQuestion->text(), QStringLiteral("?"));
        typeAndLeave(d.edFactor, QStringLiteral("30.48"));
        EXPECT_EQ(d.edPower->text(), QStringLiteral("1"));
    });
}

TEST_F(TokenDialog, AnEditOfADuplicateRunTokenRowReachesEveryRowOfItsToken)
{
    importTokens("1 ft\n2 m\n3 ft\n4 ft\n");
    scan->TabbedNotebook1->setCurrentIndex(3);
    // One row for each imported value, duplicates included: three for "ft" and one for "m".
    ASSERT_EQ(scan->tblRunToken->RecordCount(), 4);
    // The third ft row in the tag's order, which the run never reads.
    scan->tblRunToken->MoveToRow(2);
    ASSERT_EQ(scan->tblRunToken->FieldByName("TOKEN")->AsString(), "ft");
    ASSERT_TRUE(scan->btnRegEditRunToken->isEnabled());
    withDialog(scan->btnRegEditRunToken, [&](TfrmCustom& d) {
        EXPECT_FALSE(d.customMode) << "an undefined row is no custom row";
        EXPECT_EQ(d.labelBox1->Caption(), QStringLiteral("1.0"));
    });
    withDialog(scan->btnRevEditRunToken, [&](TfrmCustom& d) {
        ASSERT_TRUE(d.customMode);
        d.edFromCustom->setText(QStringLiteral("feet"));
        d.edToCustom->setText(QStringLiteral("meters"));
        // Neither this box nor the power is left by Tab, so the values arrive at OK as 0.3048 and
        // 0. They must be stored as 3.048 and -1, the same amount in the usual form.
        d.edFactor->setText(QStringLiteral("0.3048"));
        d.edPower->setText(QStringLiteral("0"));
        d.edSignif->setText(QStringLiteral("E"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    int ft = 0;
    for (const TTokenRow& r : rows(*scan->tblRunToken)) {
        if (r.token != tabular::tokenKey("ft")) {
            // The row of the other token must keep the question mark of an undefined one.
            EXPECT_EQ(r.source, "?");
            continue;
        }
        ++ft;
        EXPECT_EQ(r.source, "feet");
        EXPECT_EQ(r.factor, "3.048");
        EXPECT_EQ(r.power, -1);
        EXPECT_TRUE(r.custom);
    }
    // The count proves that the loop has met all three rows; without it the checks inside could
    // pass by never running.
    EXPECT_EQ(ft, 3);

    // An abbreviation edited in the grid reaches them too.
    scan->tblRunToken->MoveToRow(1);
    ui::TDBGridModel* m = scan->DBGrid3->gridModel();
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable) << "the token is read-only";
    EXPECT_FALSE(m->flags(m->index(1, 8)) & Qt::ItemIsEditable) << "so is the factor";
    // Setting the data through the model goes the way of an edit in the cell. Column 4 is the
    // target's abbreviation, as the check of tabb after it shows.
    ASSERT_TRUE(m->setData(m->index(1, 4), QStringLiteral("mtr")));
    for (const TTokenRow& r : rows(*scan->tblRunToken))
        if (r.token == tabular::tokenKey("ft"))
            EXPECT_EQ(r.tabb, "mtr");
    EXPECT_TRUE(scan->tblToken->IsEmpty()) << "the library is not touched";
}

TEST_F(TokenDialog, TheSingleFactorRunTakesItsFactorFromTheDialog)
{
    importText("Value\n12.5\n3\n");
    choose(scan->cboValCol, 0);
    scan->TabbedNotebook1->setCurrentIndex(2);
    ASSERT_TRUE(scan->Button5->isEnabled());

    // Cancel leaves the panels and the run as they were.
    withDialog(scan->Button4,
               [](TfrmCustom& d) { EXPECT_EQ(d.labelBox4->Caption(), QStringLiteral("Token: All Values")); });
    // The dialog was cancelled by withDialog, since its body pressed nothing.
    EXPECT_FALSE(scan->sysState.singleFactorSet);
    EXPECT_EQ(scan->labelBox2->Caption(), QString());

    withDialog(scan->Button5, [&](TfrmCustom& d) {
        d.edFromCustom->setText(QStringLiteral("feet"));
        // The blanks are there to be trimmed: the panel must show "ft".
        d.edFromAbbr->setText(QStringLiteral(" ft "));
        d.edToCustom->setText(QStringLiteral("meters"));
        d.EdToAbbr->setText(QStringLiteral("m"));
        // 30.48 with a power of -2 is 0.3048, so the panels must show 3.048 and -1: OK brings the
        // entry into the usual form and adds the shift to the power given.
        d.edFactor->setText(QStringLiteral("30.48"));
        d.edPower->setText(QStringLiteral("-2"));
        d.edSignif->setText(QStringLiteral("E"));
        d.cbAutomatic->setChecked(false);
        // With Automatic off and no number of digits the user is told, but the entry is not
        // refused: the dialog closes all the same and the panel shows a precision of 0.
        d.edit1->setText(QString());
        d.cborounding->setCurrentIndex(1);
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.last().text, QString::fromLatin1(tabular::precisionWrongMessage));
        EXPECT_TRUE(boxes.last().plain);
    });
    EXPECT_TRUE(scan->sysState.singleFactorSet);
    EXPECT_EQ(scan->labelBox2->Caption(), QStringLiteral("feet"));
    EXPECT_EQ(scan->labelBox11->Caption(), QStringLiteral("ft"));
    EXPECT_EQ(scan->labelBox3->Caption(), QStringLiteral("meters"));
    EXPECT_EQ(scan->labelBox12->Caption(), QStringLiteral("m"));
    EXPECT_EQ(scan->labelBox6->Caption(), QStringLiteral("3.048"));
    EXPECT_EQ(scan->labelBox7->Caption(), QStringLiteral("-1"));
    EXPECT_EQ(scan->labelBox8->Caption(), QStringLiteral("E"));
    EXPECT_EQ(scan->labelBox4->Caption(), QStringLiteral("Liberal"));
    EXPECT_EQ(scan->labelBox5->Caption(), QStringLiteral("0"));
    EXPECT_FALSE(scan->cbAutomatic->Checked());
    EXPECT_TRUE(scan->Label17->isEnabled());
    EXPECT_TRUE(scan->btnRunSingle->isEnabled()) << "the factor is chosen: the run can go";
    // The single factor lives in the window's panels; OK writes no row to the Token Library here,
    // unlike in the token tests.
    EXPECT_TRUE(scan->tblToken->IsEmpty());

    // From the catalogue, with Automatic.
    withDialog(scan->Button4, [&](TfrmCustom& d) {
        d.dbpFromQK->setFocus();
        QTest::keyClicks(d.dbpFromQK->Edit(), QStringLiteral("inches"));
        QTest::keyClicks(d.dbpToQK->Edit(), QStringLiteral("centimeters"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    EXPECT_EQ(scan->labelBox2->Caption(), QStringLiteral("inches"));
    EXPECT_EQ(scan->labelBox3->Caption(), QStringLiteral("centimeters"));
    EXPECT_EQ(scan->labelBox6->Caption(), QStringLiteral("2.54"));
    EXPECT_EQ(scan->labelBox8->Caption(), QStringLiteral("E"));
    // The custom factor above turned Automatic off, and nothing in this dialog ticks it, so the
    // earlier choice must not carry over.
    EXPECT_TRUE(scan->cbAutomatic->Checked());
}

TEST_F(TokenDialog, AnUnknownCallerIsToldAndKeepsThePreviousKind)
{
    // The dialog's function is called directly, because no button passes an unknown caller. The
    // context is shared by the whole program, so a known caller is set first; this makes the kind
    // 1 whatever an earlier test has left behind.
    tabular::SetTokenContext(scan->frmCustom.get(), "x", "", "", "", "", "", "", "", "", "", "addtokenQK");
    tabular::SetTokenContext(scan->frmCustom.get(), "x", "", "", "", "", "", "", "", "", "", "somebody");
    // Exactly one box: the known caller shows none, and the unknown one is reported once. The kind
    // must then still be that of the first call.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("better abort dont know caller"));
    EXPECT_TRUE(boxes.last().plain);
    EXPECT_EQ(tabular::tokenContext.kind, 1);
}

} // namespace
} // namespace kemto::test
