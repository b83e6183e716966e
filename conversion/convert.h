#pragma once
// TfrmConvert: the "Conversion" dialog, where an amount is converted. The
// main window hands it the current source unit, target unit and factor row
// through startConversion and shows it modally; OK (or Enter) and E&XACT run
// the significant-figure engine and write the answer and its report
// (spelled-out numbers, rounding analysis, the chain's earlier results, the
// answer and factor lines) into the memo and the print buffer. Angle records
// ("D", "G") are converted here without the engine. Chain returns to the
// main window with the target unit as the next source unit; Return goes back
// without chaining. The second page holds the conversion settings, which are
// forwarded to the settings mirror.
//
// The dialog knows the main window only through three narrow parts: the
// settings mirror, the chain and the main tables' interface (for the chain
// seek). Created once at start-up and reused for every conversion.

#include "platform/ui/form.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace kemto::ui {
class TBitBtn;
class TSpeedButton;
class TEdit;
class TRadioGroup;
class TCheckBox;
class TPanel;
} // namespace kemto::ui

namespace kemto::conversion {

class TChain;
class TMainTables;
class TNumString32;
class TSettingsMirror;
class TSizingNotebook;

// What the main window hands the dialog for one conversion, in the order of
// receiveData's ten values.
struct TConversionHandOver {
    QString fromName;   // the source unit's name (LONG)
    QString toName;     // the target unit's name
    QString kind;       // "rg", a temperature code, "D" or "G"
    QString singular;   // the singular name of the source unit
    QString lastAnswer; // the amount a chain step starts from
    QString signif;     // "E" for an exact factor, or its significant digits
    QString factor;     // the factor's mantissa text
    QString factorNote; // printed inside the factor line
    int power = 0;      // the factor's power of ten
    bool found = false; // the target unit is itself a listed source unit (Chain possible)
};

class TfrmConvert : public ui::TForm {
    Q_OBJECT

public:
    // settings: presets the settings page and takes its changes; chain: the
    // answers and the chain state; tables: the chain seek.
    TfrmConvert(TSettingsMirror& settings, TChain& chain, TMainTables& tables, QWidget* parent = nullptr);
    ~TfrmConvert() override;

    // What Convert in the main window does to the dialog before showing it:
    // the amount box gets the chain's last answer or "Enter amount here",
    // the settings page is preset from the mirror (without echoing back),
    // the report starts with its opening lines, the answer is emptied, and
    // receiveData takes the rest.
    void startConversion(const TConversionHandOver& handOver);
    // The hand-over itself: names, kind, factor row and the found flag.
    void receiveData(const TConversionHandOver& handOver);

    // --- Controls -----------------------------------------------------------
    ui::TBitBtn* BitBtn1 = nullptr; // hidden default button (Enter converts)
    TSizingNotebook* SizingNotebook1 = nullptr;
    // Page "Conversion"
    ui::TEdit* Edit1 = nullptr;                  // the amount
    QLineEdit* AnswerEdit = nullptr;             // the answer (read-only, maroon)
    ui::TBitBtn* BitBtn2 = nullptr;              // "&OK"
    ui::TBitBtn* BitBtn4 = nullptr;              // "E&XACT"
    ui::TSpeedButton* SpeedButton2 = nullptr;    // "Cop&y"
    ui::TSpeedButton* SpeedButton3 = nullptr;    // "&Config"
    ui::TSpeedButton* sbPrint = nullptr;         // "&Print"
    QRadioButton* exactAnswerButton = nullptr;   // indicator "Exact"
    QRadioButton* roundedAnswerButton = nullptr; // indicator "Rounded"
    ui::TPanel* pnlBoxDec = nullptr;             // shows the decimal character
    ui::TPanel* pnlBoxThou = nullptr;            // shows the thousands character
    QLabel* Label1 = nullptr;                    // "Decimal:"
    QLabel* Label2 = nullptr;                    // "Thousands:"
    QPlainTextEdit* Note2 = nullptr;             // the report
    ui::TSpeedButton* SpeedButton4 = nullptr;    // "Help"
    ui::TSpeedButton* smartButton = nullptr;     // "C&hain"
    ui::TSpeedButton* SpeedButton6 = nullptr;    // "&Return"
    ui::TPanel* pnlBoxHint = nullptr;            // the current hint
    QLabel* Label6 = nullptr;                    // "Convert From Amount"
    QLabel* Label3 = nullptr;                    // "Convert To Result "
    // Page "Configuration"
    QLabel* Label4 = nullptr;                       // "Conversion Configuration"
    ui::TRadioGroup* RadioGroup1 = nullptr;         // "&Rounding": mode 0-3
    ui::TCheckBox* AnalysisBox = nullptr;           // "Re&port Rounding Analysis"
    ui::TRadioGroup* ansFormatRadioGroup = nullptr; // "&Answer Format": 0-3
    ui::TCheckBox* cbSpelled = nullptr;             // "Spell Out Numbers"
    ui::TBitBtn* BitBtn5 = nullptr;                 // "&OK": back to the Conversion page
    ui::TSpeedButton* SpeedButton1 = nullptr;       // "&Help"

    // The number speller of the spelled-out line.
    std::unique_ptr<TNumString32> nsSpellOut;

    // --- State (one dialog exists) ------------------------------------------
    QString convFromName, convToName, convSingular, convLastAnswer; // at most 40
    QString convKind;                                               // at most 4
    QString convSignif, convFactor, convFactorNote;
    int convPower = 0;
    bool convFound = false;
    bool calcDone = false;     // an OK gave an answer that Chain can hand on
    bool chainStarted = false; // the dialog was left through Chain
    bool chainRun = false;     // the next OK is the first conversion of a chain step
    bool eventsActive = false; // settings controls forward to the main window
    bool inputExact = false;   // the amount is taken as exact (E&XACT)
    QStringList printBuffer;   // the lines Print sends to the printer

    // --- Handlers -------------------------------------------------------------
    void FormShow();
    void FormCloseQuery();
    // Any key pressed in the amount box, Backspace and Ctrl+V included.
    void Edit1KeyPress(int& key, Qt::KeyboardModifiers shift);
    void BitBtn1Click();      // OK (also BitBtn2 and Enter)
    void BitBtn4Click();      // E&XACT
    void SmartButtonClick();  // C&hain
    void SpeedButton6Click(); // &Return
    void SpeedButton2Click(); // Cop&y
    void sbPrintClick();      // &Print
    void SpeedButton3Click(); // &Config
    void BitBtn5Click();      // back to the Conversion page
    void SpeedButton4Click(); // help topic 1007
    void SpeedButton1Click(); // help topic 1005
    void RadioGroup1Click();
    void AnalysisBoxClick();
    void ansFormatRadioGroupClick();
    void cbSpelledClick();
    void DisplayHint();

private:
    TSettingsMirror& settings_;
    TChain& chain_;
    TMainTables& tables_;
    void buildConversionPage(QWidget* page);
    void buildConfigurationPage(QWidget* page);
    void connectHandlers();
};

// The one conversion dialog, created by the start-up after the main window.
extern TfrmConvert* frmConvert;

} // namespace kemto::conversion
