// A second running copy of the program for the entry window's tests: it
// opens the entry window on the catalogue KEMTO_HOME names, waits until the
// file given as its first argument exists (so that two copies start
// together), saves `count` new units named "<tag> unit <i>" through Save
// Unit, and prints each unit's code on a line of its own. Any message box
// is printed as "box: <text>" and ends the copy with exit code 1.
#include "conversion/engine/settingsmirror.h"
#include "conversion/newfac1.h"
#include "platform/core/numtext.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edit.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using namespace kemto;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString go = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    long long count = 0;
    if (numtext::readInteger(argv[3], count) != numtext::ReadStatus::ok)
        return 2;
    ui::setMessageHook([](const ui::TMessageRecord& box) -> int {
        std::printf("box: %s\n", box.text.toStdString().c_str());
        std::fflush(stdout);
        std::exit(1);
    });

    conversion::TSettingsMirror mirror;
    mirror.setInternationalMode(1);
    QPointer<conversion::TfrmNewFac> entry = new conversion::TfrmNewFac(mirror);
    while (!QFileInfo::exists(go))
        QThread::msleep(1);
    for (int i = 0; i < count; ++i) {
        const QString name = tag + QStringLiteral(" unit ") + QString::fromStdString(numtext::integerText(i));
        entry->Edit1->setText(name);
        entry->Edit2->setText(name);
        entry->cmbsciarea->setCurrentIndex(0);
        if (!entry->SpeedButton3Click())
            return 1;
        dataset::TTable& units = *entry->tblUnit;
        units.Apollo().Seek(name.toStdString());
        units.Refresh();
        if (units.FieldByName("LONG")->AsString() != name.toStdString())
            return 3;
        std::printf("%s\n", numtext::integerText(units.FieldByName("UCODE")->AsInteger()).c_str());
        std::fflush(stdout);
    }
    entry->close();
    return 0;
}
