#pragma once
// What the conversion dialog's tests do to the dialog as a user does it:
// clicking controls, typing an amount, converting, setting the settings
// page, reading the report; and the fixture shape of their tables of rows.

#include "conversion/convert.h"
#include "conversion/szctrls.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/radiogroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <concepts>
#include <optional>
#include <ostream>
#include <string>

namespace kemto::test {

// Check boxes and radio buttons take a click on their box or caption only,
// so they are clicked near their left end.
inline void clickControl(QWidget* w)
{
    const bool boxed = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, boxed ? QPoint(8, w->height() / 2) : QPoint());
}

// Types a text over what an edit box holds, as a user does.
inline void typeOver(ui::TEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types an amount over what the amount box holds.
inline void typeAmount(conversion::TfrmConvert& d, const QString& amount) { typeOver(d.Edit1, amount); }

// Types an amount, presses OK and gives the answer box's text.
inline QString convertAmount(conversion::TfrmConvert& d, const QString& amount)
{
    typeAmount(d, amount);
    clickControl(d.BitBtn2);
    return d.AnswerEdit->text();
}

// Sets the settings page as the user does: Config, the choices, OK. The
// spelled-out box is left as it is unless a choice is given.
inline void configureDialog(conversion::TfrmConvert& d, int rounding, int format, bool analysis,
                            std::optional<bool> spelled = std::nullopt)
{
    clickControl(d.SpeedButton3);
    EXPECT_EQ(d.SizingNotebook1->PageIndex(), 1);
    clickControl(d.RadioGroup1->button(rounding));
    clickControl(d.ansFormatRadioGroup->button(format));
    if (d.AnalysisBox->Checked() != analysis)
        clickControl(d.AnalysisBox);
    if (spelled && d.cbSpelled->Checked() != *spelled)
        clickControl(d.cbSpelled);
    clickControl(d.BitBtn5);
    EXPECT_EQ(d.SizingNotebook1->PageIndex(), 0);
}

inline QStringList memoLines(const conversion::TfrmConvert& d)
{
    return d.Note2->toPlainText().split(QLatin1Char('\n'));
}

// A row of a table of cases begins with its name, which names its test
// and stands for it in failure messages.
struct NamedRow {
    const char* name;
};

template <class Row>
requires std::derived_from<Row, NamedRow>
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// A fixture run once for each row of a table.
template <class Fixture, class Row>
requires std::derived_from<Row, NamedRow>
class WithRows : public Fixture, public ::testing::WithParamInterface<Row> {};

// Names each instance after its row's name.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

} // namespace kemto::test
