// The Tabular Conversion window's runs: the single-factor and the
// multifactor run read the window's settings once, hold the window still
// while TTabularRun (tabular/engine) converts every record the incoming
// table shows, and then show the new report table in the kind's grid.

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/navigator.h"
#include "platform/ui/panels.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/reportoptions.h"
#include "tabular/engine/tabularrun.h"
#include "tabular/formstyle.h"
#include "tabular/importroad.h"
#include "tabular/scan.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace kemto::tabular {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string text(const ui::TPanel* panel) { return panel->Caption().toStdString(); }

std::string first(const std::string& s, size_t count) { return std::string(firstChars(s, count)); }

} // namespace

// While a run converts, the window lets messages through: this keeps the
// user from starting another run or an import, changing the data, the
// tokens or the report options, or closing the window, and shows the busy
// cursor, until the run ends however it ends.
class TfrmScan::RunHold {
public:
    RunHold(TfrmScan& w, bool single) : w_(w), single_(single)
    {
        w_.running_ = true;
        // All states are read before any control is disabled, because Qt also reports a child of a
        // disabled widget as disabled, and a single mixed loop could store a false state.
        for (QWidget* c : held())
            enabled_.push_back(c->isEnabled());
        for (QWidget* c : held())
            c->setEnabled(false);
        for (QWidget* c : hidden())
            c->setVisible(false);
    }
    ~RunHold()
    {
        // held() lists the controls in a fixed order, so entry i matches enabled_[i]; a list that
        // depended on the window's state could restore the wrong controls.
        const std::vector<QWidget*> cs = held();
        for (size_t i = 0; i < cs.size(); ++i)
            cs[i]->setEnabled(enabled_[i]);
        // Visibility isn't remembered: everything in hidden() is shown again, so only controls
        // that are normally visible belong in that list.
        for (QWidget* c : hidden())
            c->setVisible(true);
        w_.running_ = false;
    }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

private:
    TfrmScan& w_;
    bool single_;
    BusyCursor busy_;
    std::vector<bool> enabled_;

    std::vector<QWidget*> held() const
    {
        return {w_.SpeedButton1,
                w_.Button2,
                w_.cboValCol,
                w_.cboUnitCol,
                w_.GroupBox1,
                w_.gbCarryOver,
                w_.dbgIncoming,
                w_.dbNavIncoming,
                w_.BitBtn1,
                w_.sbCustom,
                w_.sbConventional,
                w_.btnRegEditToken,
                w_.btnRevEditToken,
                w_.DBGrid2,
                w_.DBNavigator1,
                w_.Button4,
                w_.Button5,
                w_.btnRunSingle,
                w_.btnRunMulti,
                w_.btnRegEditRunToken,
                w_.btnRevEditRunToken,
                w_.DBNavigator2,
                w_.btnSingleReport,
                w_.btnMultiReport,
                w_.sbSinglePrint,
                w_.sbPrintMulti};
    }
    // The kind's grid with its buttons, so that its progress label shows,
    // and the run-token grid with its labels.
    std::vector<QWidget*> hidden() const
    {
        std::vector<QWidget*> h{w_.DBGrid3, w_.Label10, w_.btnRunMulti, w_.labelBox10};
        if (single_)
            h.insert(h.end(), {w_.dbgSingle, w_.DBNSingle, w_.btnSingleReport, w_.sbSinglePrint});
        else
            h.insert(h.end(), {w_.dbgRepMulti, w_.dbnMulti, w_.btnMultiReport, w_.sbPrintMulti});
        return h;
    }
};

const std::vector<std::string>& TfrmScan::reportCarriedTitles(int tag) const
{
    // Slot 0 holds the single-factor titles and slot 1 the multifactor ones; btnRunSingleClick
    // stores them by the same rule.
    return carriedTitles_[tag == 1 ? 0 : 1];
}

void TfrmScan::labelReportTable(int tag)
{
    dataset::TTable& t = tag == 1 ? *tblReportSingle : *tblReportMulti;
    if (!t.Active())
        return;
    std::vector<std::string> names;
    for (int i = 0; i < t.FieldCount(); ++i)
        names.push_back(t.Fields(i)->FieldName());
    const std::vector<std::string> labels = reportFieldLabels(names, reportCarriedTitles(tag));
    for (int i = 0; i < t.FieldCount(); ++i)
        t.Fields(i)->SetDisplayLabel(labels[static_cast<size_t>(i)]);
}

TRunSettings TfrmScan::runSettings(bool single) const
{
    TRunSettings s;
    s.kind = single ? TRunKind::singleFactor : TRunKind::multifactor;
    s.programDir = programDir;
    s.password = single ? newTablePasswordA : newTablePasswordB;
    s.groups = atLeastBasic(reportOptions().groups);
    // Only the first three chosen columns are looked at, and a skipped one still uses up its
    // place: with 0, 4, 5, 6 chosen and ten incoming fields, 0 is dropped, 4 and 5 are carried,
    // and 6 is not reached.
    for (int k = 0; k < carryColumns.Count() && k < 3; ++k) {
        const int f = carryColumns.GetItem(k);
        if (f <= 0 || f >= tblIncoming->FieldCount())
            continue;
        s.carryFields.push_back(f);
        s.carryLabels.push_back(tblIncoming->Fields(f)->DisplayLabel());
    }
    s.valueField = valueField;
    s.tokenField = tokenField;
    s.scanMode = sysState.scanMode;
    s.chars = numberChars();
    if (single) {
        // The factor is taken from the texts the panels show, with unit names limited to 37 and
        // abbreviations to 30. A multifactor run leaves s.single as it was built.
        TRecordFactor& f = s.single;
        f.source = first(text(labelBox2), 37);
        f.target = first(text(labelBox3), 37);
        f.sabb = first(text(labelBox11), 30);
        f.tabb = first(text(labelBox12), 30);
        setRecordPrecision(f, cbExact->isChecked(), cbAutomatic->isChecked(), text(labelBox5));
        f.rounding = text(labelBox4);
        f.factor = text(labelBox6);
        f.power = text(labelBox7);
        f.significance = text(labelBox8);
    }
    for (int i = 0; i < aplIncoming->FieldCount(); ++i)
        s.incomingWidths.push_back(aplIncoming->Field(i).length);
    // Joined as plain strings, so reportDir has to end with its separator; btnRunSingleClick
    // builds the same path for its labels and its question.
    s.resultPath = reportDir + reportFileName;
    s.encloser = reportEncloser;
    s.separator = reportSeparator;
    s.importedPath = importedPath;
    return s;
}

void TfrmScan::openReport(bool single)
{
    auto aplReport = [this](bool s) -> xbase::TApollo& { return s ? *aplReportSingle : *aplReportMulti; };
    dataset::TTable& t = single ? *tblReportSingle : *tblReportMulti;
    t.DatabaseName = programDir;
    t.Password = single ? newTablePasswordA : newTablePasswordB;
    t.Open();
    // The labels have to be set before the columns are built, since the widths below depend on
    // DisplayLabel.
    labelReportTable(single ? 1 : 2);
    // Field 0 is the record number and gets a fixed column, so the loop starts at 1.
    std::vector<ui::TColumn> columns{{"RECORD_NO", QString(), 11, true, Qt::AlignRight}};
    for (int i = 1; i < t.FieldCount(); ++i) {
        const dataset::TField& f = *t.Fields(i);
        // As wide as its field, up to a screenful; never narrower than its
        // title.
        const int width = std::max<int>(static_cast<int>(f.DisplayLabel().size()),
                                        std::min(aplReport(single).Field(i).length, 30));
        // A field of length 50 with a 12-character title gets 30, one of length 5 with the same
        // title gets 12, and a 40-character title gets 40 whatever the length.
        columns.push_back({f.FieldName(), QString(), width, true, Qt::AlignLeft});
    }
    ui::TDBGrid* grid = single ? dbgSingle : dbgRepMulti;
    grid->setColumns(std::move(columns));
    t.First();
}

void TfrmScan::btnRunSingleClick(ui::TButton* sender)
{
    // running_ matters because the run lets messages through, so this handler can be called again
    // before it returns. Field 0 is not accepted as the value column, so 0 and below stop here.
    if (running_ || importing_ || !tblIncoming->Active() || valueField <= 0)
        return;
    const bool single = sender == btnRunSingle;
    TTabularRun run(runSettings(single));
    const std::string resultPath = reportDir + reportFileName;
    const QString report = QStringLiteral("Report: ") + q(resultPath);
    Label10->setText(report);
    Label17->setText(report);
    try {
        // Asked before anything is held or closed, so a No, or an ERunStopped from the check,
        // leaves the controls usable and the earlier report on show.
        if (run.ResultFileExists()
            && ui::MessageDlg(QStringLiteral("The result file %1 exists already.\nReplace it?").arg(q(resultPath)),
                              ui::TMsgDlgType::mtConfirmation, ui::mbYesNo)
                   != ui::mrYes)
            return;
    } catch (const ERunStopped& e) {
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
        return;
    }

    QLabel* progressLabel = single ? Label19 : Label20;
    dataset::TDataSource& reportSource = single ? *srcReportSingle : *srcReportMulti;
    dataset::TTable& reportTable = single ? *tblReportSingle : *tblReportMulti;
    const char decimal = settings_.DecimalSymbol;
    run.progress = [progressLabel, decimal](long count, long total) {
        progressLabel->setText(QStringLiteral("Conversion Kemto is processing record ") + q(numtext::integerText(count))
                               + QStringLiteral(" of ") + q(numtext::integerText(total)) + QLatin1Char(decimal));
    };
    TMessagePump pump;
    run.pump = [&pump] { pump(); };

    TRunCounts counts;
    // Stays false if Run or Commit throws; the error has then been shown already and the end
    // message is left out.
    bool ended = false;
    {
        RunHold hold(*this, single);
        srcIncoming->SetEnabled(false);
        reportSource.SetEnabled(false);
        try {
            std::unique_ptr<TIncomingRows> rows = walkIncoming();
            // A multifactor run is given aplRunToken; a single-factor run has its one factor in
            // the settings and gets null.
            counts = run.Run(*rows, single ? nullptr : aplRunToken);
            // The order counts: the row walk is let go and the old report table closed before
            // Commit. If Run throws, the close isn't reached, so a report that was open stays open
            // and the reopening below is skipped.
            rows.reset();
            reportTable.Close();
            run.Commit();
            // Stored only after Commit succeeds and before openReport, whose labelling reads these
            // titles; a failed run keeps those of the earlier report.
            carriedTitles_[single ? 0 : 1] = run.CarriedTitles();
            ended = true;
        } catch (const std::exception& e) {
            ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
        }
        // The end steps, however the run ended: the tables back at their
        // first rows and attached to their grids again.
        try {
            // A Commit that throws leaves the table closed too, so a report table still found in
            // programDir is opened again then as well.
            if (!reportTable.Active() && xbase::TApollo::Exists(programDir, reportTableName(run.Kind())))
                openReport(single);
        } catch (const std::exception& e) {
            ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
        }
        reportSource.SetEnabled(true);
        tblIncoming->First();
        srcIncoming->SetEnabled(true);
    }
    // Has to come after the hold is gone: the print buttons are among the held controls, and
    // RunHold's destructor would overwrite this with their state from before the run.
    enableWired(single ? sbSinglePrint : sbPrintMulti, reportTable.Active());
    if (ended)
        ui::MessageDlg(q(runEndMessage(counts)), ui::TMsgDlgType::mtInformation, ui::mbOK);
}

} // namespace kemto::tabular
