/*
 * Edits the stored covariances in a grid and hands them to a sink when the user is done. wwTable1
 * is the view being edited; wwTable2 is a second view of the same file, scanned for the drop-down
 * lists and the duplicate check so that the scan does not move the row being edited. A change in
 * the row rebuilds the lists, a post runs the checks, and Done passes on the stored rows. Delete
 * and Clear need the file exclusively, so both views are closed and opened again around their
 * work.
 */
#include "expression/covent.h"

#include "data/layouts/calculator.h"
#include "expression/calctables.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"

#include <QHeaderView>

namespace kemto::expression {

namespace {

constexpr int clientWidth = 310;
constexpr int clientHeight = 295;
constexpr int topicCovariance = 1066;

// The message is shown here and EAbort then ends the post in progress, so code after a call to
// refuse runs only for a row that passed that check.
[[noreturn]] void refuse(const std::string& message)
{
    ui::MessageDlg(QString::fromStdString(message), ui::TMsgDlgType::mtWarning, ui::mbOK);
    throw EAbort();
}

bool editing(const dataset::TTable& t)
{
    return t.State() == dataset::TDataSetState::dsEdit || t.State() == dataset::TDataSetState::dsInsert;
}

} // namespace

// The sink is cleared first, so pairs deleted from the table since the last transfer do not linger
// in it.
void passCovariances(dataset::TTable& covdat, TCovarianceSink& sink)
{
    sink.ClearCovariances();
    for (const StoredCovariance& row : readCovariances(covdat))
        sink.AddCovariance(row.pair.var1, row.pair.var2, row.covariance);
}

// The sink is held by reference and must outlive the dialog. The table events are set before
// openTables, so they are in place from the first opening.
TfrmCovEntry::TfrmCovEntry(const std::string& dir, std::vector<std::string> names, TCovarianceSink& sink,
                           char decimalChar, QWidget* parent)
    : TForm(parent), dir_(dir), names_(std::move(names)), sink_(sink)
{
    setObjectName(QStringLiteral("frmCovEntry"));
    setWindowTitle(QStringLiteral("Enter Covariance"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);
    // Both lists start with all the names, so they are filled before the first rebuild.
    choices_ = {names_, names_};

    wwTable1 = std::make_unique<dataset::TTable>("wwTable1");
    wwDataSource1 = std::make_unique<dataset::TDataSource>(wwTable1.get());
    wwTable2 = std::make_unique<dataset::TTable>("wwTable2");
    // An exception from this event stops the insert. appendRow turns CovEditing on before it
    // appends, so its own rows get through.
    wwTable1->BeforeInsert = [this](dataset::TTable&) {
        if (!CovEditing)
            throw EAbort();
    };
    // A new row starts with COV 0, which does not count as a change.
    wwTable1->OnNewRecord = [](dataset::TTable& t) { t.FieldByName("COV")->SetAsFloat(0); };
    wwTable1->BeforePost = [this](dataset::TTable&) { wwTable1BeforePost(); };
    wwDataSource1->OnDataChange = [this](dataset::TDataSource&, dataset::TField*) { wwDataSource1DataChange(); };

    // The controls come before the tables, because openTables ends by attaching the data source to
    // the grid.
    buildControls(decimalChar);
    openTables();
    OnShow = [this] { FormShow(); };
}

// The grid is a child widget, deleted by the base class after the members of this class are gone.
// It must not still point at wwDataSource1 by then.
TfrmCovEntry::~TfrmCovEntry()
{
    // The grid lets go of the data source before the tables close.
    wwDBGrid1->setDataSource(nullptr);
    wwTable1->Close();
    wwTable2->Close();
}

void TfrmCovEntry::buildControls(char decimalChar)
{
    wwDBGrid1 = new ui::TDBGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setGeometry(8, 8, clientWidth - 16, 240);
    wwDBGrid1->setEditing(true);
    // Storing after each cell would run the checks on a half-filled row, with a name or COV still
    // to come.
    wwDBGrid1->setPostEachCell(false);
    wwDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::TColumn var1{"VAR1", QStringLiteral("Variable1"), 10};
    // The lists are rebuilt when asked for, so they match the names now in the row and the pairs
    // now stored.
    var1.PickList = [this] {
        wwDataSource1DataChange();
        return choices_.first;
    };
    ui::TColumn var2{"VAR2", QStringLiteral("Variable2"), 10};
    var2.PickList = [this] {
        wwDataSource1DataChange();
        return choices_.second;
    };
    wwDBGrid1->setColumns({var1, var2, numberColumn("COV", QStringLiteral("Covariance"), 19, decimalChar)});

    // The buttons are 54 wide and start 60 apart; the last ends at 248 + 54 = 302, which leaves
    // the same margin of 8 as on the left.
    auto button = [this](const char* name, const char* caption, int x, void (TfrmCovEntry::*handler)()) {
        auto* b = new ui::TButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 258, 54, 28);
        b->OnClick = ui::handler(this, handler);
        return b;
    };
    Button1 = button("Button1", "New", 8, &TfrmCovEntry::Button1Click);
    Button4 = button("Button4", "Delete", 68, &TfrmCovEntry::Button4Click);
    Button2 = button("Button2", "Clear", 128, &TfrmCovEntry::Button2Click);
    Button5 = button("Button5", "Help", 188, &TfrmCovEntry::Button5Click);
    Button3 = button("Button3", "Done", 248, &TfrmCovEntry::Button3Click);
}

void TfrmCovEntry::openTables()
{
    setCalculatorTable(*wwTable1, dir_, data::kCovdatTable);
    setCalculatorTable(*wwTable2, dir_, data::kCovdatTable);
    wwTable1->Open();
    wwTable2->Open();
    wwDBGrid1->setDataSource(wwDataSource1.get());
}

void TfrmCovEntry::appendRow()
{
    // Must be on before Append, or BeforeInsert aborts the new row.
    CovEditing = true;
    wwTable1->Append();
    wwDataSource1DataChange();
}

void TfrmCovEntry::FormShow()
{
    appendRow();
    wwDBGrid1->setFocus();
}

void TfrmCovEntry::Button1Click()
{
    // Text still in the cell editor goes into the row first, so that the checks see it.
    wwDBGrid1->CommitEditor();
    // A row being edited is stored first, through the checks; an untouched
    // new row is dropped.
    appendRow();
}

void TfrmCovEntry::wwDataSource1DataChange()
{
    // While withExclusiveTable works, wwTable2 is closed or about to be, so a scan must wait; that
    // method rebuilds the lists itself at the end.
    if (!CovEditing || reopening_ || !wwTable1->Active() || !wwTable2->Active())
        return;
    // The current names come from the row as it stands, stored or not, while the taken pairs come
    // from the second view.
    const std::string cur1 = wwTable1->FieldByName("VAR1")->AsString();
    const std::string cur2 = wwTable1->FieldByName("VAR2")->AsString();
    std::vector<expr::CovariancePair> stored;
    for (const StoredCovariance& row : readCovariances(*wwTable2))
        stored.push_back(row.pair);
    choices_ = expr::RebuildPairChoices(names_, stored, cur1, cur2, sink_.VariableCount());
}

// Each refusal throws, so the first failed check decides the message and the row is not stored.
void TfrmCovEntry::wwTable1BeforePost()
{
    const expr::CovariancePair pair{wwTable1->FieldByName("VAR1")->AsString(),
                                    wwTable1->FieldByName("VAR2")->AsString()};
    if (pair.var1.empty() || pair.var2.empty())
        refuse("You must have two variables to create a covariance.\nClick Delete if you wish to delete this row.");
    if (wwTable1->FieldByName("COV")->AsFloat() == 0)
        refuse("You must have a non zero covariance.\nClick Delete if you wish to delete this row.");
    // One row per pair, so the report never lists two values and uses one.
    const long own = wwTable1->RecNo();
    // The row's own record is passed over, or a change to its COV would clash with itself. If
    // record 3 holds a, f, editing record 3 passes, but f, a in record 5 is refused.
    for (const StoredCovariance& row : readCovariances(*wwTable2))
        if (row.recNo != own && expr::SamePair(row.pair, pair))
            refuse(pair.var1 + " and " + pair.var2
                   + " already have a covariance in another row.\nChange that row, or click Delete if you wish "
                     "to delete this one.");
}

void TfrmCovEntry::withExclusiveTable(const std::function<void(dataset::TTable&)>& work)
{
    // Set before the first close, so the data changes that closing and opening cause are ignored.
    // wwTable2 must be closed too, since its shared view would stand in the way of the exclusive
    // opening.
    reopening_ = true;
    wwTable2->Close();
    wwTable1->DisableControls();
    // Runs after success and after failure. Exclusive is reset while wwTable1 is closed, so that
    // wwTable2 can open beside it, and reopening_ goes off last, when both views can be read
    // again.
    auto reopen = [this] {
        wwTable1->Close();
        wwTable1->Exclusive = false;
        wwTable1->Open();
        wwTable1->EnableControls();
        wwTable2->Open();
        reopening_ = false;
    };
    try {
        wwTable1->Close();
        wwTable1->Exclusive = true;
        wwTable1->Open();
        work(*wwTable1);
    } catch (...) {
        // The shared views come back before the error goes on, so the dialog is not left with
        // closed tables.
        reopen();
        throw;
    }
    reopen();
    wwDataSource1DataChange();
}

void TfrmCovEntry::Button4Click()
{
    wwDBGrid1->CommitEditor();
    // A new row is not in the file yet, so cancelling it is enough. A stored row is only marked by
    // Delete; the Pack that follows takes it out of the file.
    if (wwTable1->State() == dataset::TDataSetState::dsInsert)
        wwTable1->Cancel();
    else if (!wwTable1->IsEmpty())
        wwTable1->Delete();
    withExclusiveTable([](dataset::TTable& t) { t.Apollo().Pack(); });
}

void TfrmCovEntry::Button2Click()
{
    wwDBGrid1->CommitEditor();
    // A pending row is given up before the table closes, so its checks do not get in the way of
    // emptying the table.
    if (editing(*wwTable1))
        wwTable1->Cancel();
    withExclusiveTable([](dataset::TTable& t) { t.Apollo().Zap(); });
}

void TfrmCovEntry::Button3Click()
{
    wwDBGrid1->CommitEditor();
    // An untouched new row is dropped, not checked; a row with entries is
    // stored through the checks, and a refusal keeps the dialog open.
    if (wwTable1->State() == dataset::TDataSetState::dsInsert && !wwTable1->Modified())
        wwTable1->Cancel();
    else if (editing(*wwTable1))
        wwTable1->Post();
    // No edit is pending here, so walking wwTable1 to its end disturbs nothing. The modal result
    // comes last: an exception before it leaves the dialog open.
    passCovariances(*wwTable1, sink_);
    setModalResult(ui::mrOk);
}

void TfrmCovEntry::Button5Click() { ui::showHelpTopic(topicCovariance); }

} // namespace kemto::expression
