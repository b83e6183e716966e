/*
 * Leads an import through two passes over the file, with the user's decisions between them. Run
 * turns the import, file and table errors it catches into a message and false; run does the work:
 * scan, question or refusal, title dialog, load. Both passes call a TMessagePump from their
 * progress callback, which keeps the windows answering. Callbacks that are not set are skipped.
 */
#include "tabular/importroad.h"

#include "tabular/formstyle.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"
#include "platform/xbase/errors.h"
#include "tabular/coltit.h"

#include <QApplication>

#include <chrono>

namespace kemto::tabular {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

void TMessagePump::operator()()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(15))
        return;
    ui::TApplication::ProcessMessages();
    // The clock is read again after the messages, so a slow handler is still followed by 15 ms
    // without pumping.
    last_ = std::chrono::steady_clock::now();
}

void showImportError(const std::exception& e)
{
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
}

TImportRoad::TImportRoad(QWidget* owner, std::string path, TImportRoadSettings settings)
    : owner_(owner), settings_(std::move(settings)), import_(std::move(path), settings_.format)
{
}

bool TImportRoad::Run()
{
    try {
        return run();
    } catch (const EImportError& e) {
        showImportError(e);
    } catch (const EInOutError& e) {
        showImportError(e);
    } catch (const xbase::EXBaseError& e) {
        showImportError(e);
    }
    // Reached only after a caught error; other exception types go on to the caller.
    return false;
}

bool TImportRoad::run()
{
    // The first pass: the shape of the file and its faults, nothing changed.
    {
        // The block ends the hourglass before a message or dialog opens.
        BusyCursor busy;
        TMessagePump pump;
        import_.Scan([&](long) { pump(); });
    }
    const TImportShape& shape = import_.Shape();
    // Extra fields end the import at once; otherwise the user may choose to go on with the ragged
    // lines.
    if (shape.raggedLines > 0) {
        if (shape.extraFields) {
            ui::MessageDlg(q(raggedMessage(shape)), ui::TMsgDlgType::mtError, ui::mbOK);
            return false;
        }
        if (ui::MessageDlg(q(raggedMessage(shape)), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return false;
    }

    // The titles.
    if (hintsOff)
        hintsOff();
    TfrmColHeaders titles(owner_);
    titles.fill(import_.ColumnNames(true), import_.ColumnNames(false));
    const int answer = titles.ShowModal();
    if (hintsBack)
        hintsBack();
    if (answer != ui::mrOk)
        return false;
    // Taken over only after OK, and before Load, whose password depends on the titles.
    titlesFromFirstLine = titles.titlesFromFirstLine;
    firstLineIsData = titles.firstLineIsData;

    // The second pass, into a new table beside the old one.
    BusyCursor busy;
    // Its destructor reports the end even when Load throws, and runs before the hourglass of busy
    // is taken away.
    struct Loading {
        const std::function<void(bool)>& tell;
        explicit Loading(const std::function<void(bool)>& f) : tell(f)
        {
            if (tell)
                tell(true);
        }
        ~Loading()
        {
            if (tell)
                tell(false);
        }
    } duringLoad(this->loading);
    const QString where = q(import_.Path());
    const long lines = shape.lines;
    const QChar decimal = QLatin1Char(settings_.decimalSymbol);
    TMessagePump pump;
    import_.Load(settings_.programDir,
                 {titlesFromFirstLine, firstLineIsData,
                  titlesFromFirstLine ? settings_.passwordTitled : settings_.passwordDefault},
                 [&](long n) {
                     // With 1000 lines the text ends in "100 of 1000" and then the decimal symbol,
                     // which serves as the full stop.
                     if (showProgress)
                         showProgress(where + QLatin1Char(' ') + q(numtext::integerText(n)) + QStringLiteral(" of ")
                                      + q(numtext::integerText(lines)) + decimal);
                     pump();
                 });
    return true;
}

} // namespace kemto::tabular
