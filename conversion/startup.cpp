/*
 * Builds the windows, runs the message loop and takes everything down again, returning the exit
 * code. The unique_ptrs here own the windows, while the globals frmMain, SplashForm and frmConvert
 * only point at them, so each is set after creation and cleared before deletion. The main window
 * comes first because the conversion dialog is built from its settings mirror and chain.
 */
#include "conversion/startup.h"

#include "conversion/convert.h"
#include "conversion/qkmain.h"
#include "conversion/qsplash.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QCoreApplication>

#include <exception>
#include <memory>

namespace kemto::conversion {

namespace {

// The splash window's busy count; volatile, so the count is really made.
volatile long splashCounter = 0;

// Counting starts at 1, so a count of 10 makes nine passes and a count of 1 or less makes none. No
// events are handled meanwhile, which is why the splash must be painted beforehand.
void busyCount(long count)
{
    splashCounter = 1;
    while (splashCounter < count) {
        const long next = splashCounter + 1;
        splashCounter = next;
    }
}

} // namespace

int runMainBlock(const StartupOptions& options)
{
    const StartupObserver& observer = options.observer;
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationTitle));
    ui::Application().setTitle(QString::fromUtf8(applicationTitle));

    std::unique_ptr<TfrmMain> main;
    try {
        main = std::make_unique<TfrmMain>();
    } catch (const std::exception& e) {
        ui::showException(e);
        // Calling an empty std::function throws, so each observer is tested first.
        if (observer.failed)
            observer.failed(e.what());
        return 1;
    } catch (...) {
        ui::showUnknownException();
        if (observer.failed)
            observer.failed(std::string());
        return 1;
    }
    frmMain = main.get();
    main->setSubsystemWindows(options.windows);
    if (observer.mainCreated)
        observer.mainCreated(*main);

    auto splash = std::make_unique<TSplashForm>();
    SplashForm = splash.get();
    auto convert = std::make_unique<TfrmConvert>(main->settingsMirror(), main->chain(), *main);
    frmConvert = convert.get();
    main->setConvertDialog(convert.get());
    main->setSubsystemWindows(options.windows);

    splash->showPainted();
    if (observer.splashShown)
        observer.splashShown(*splash);
    busyCount(options.busyCount);
    splash->hide();
    SplashForm = nullptr;
    splash.reset();
    if (observer.splashHidden)
        observer.splashHidden();

    main->show();
    if (observer.mainShown)
        observer.mainShown(*main);
    const int code = QApplication::exec();

    // Reverse order of creation: the dialog goes while the main window it was built on still
    // exists.
    frmConvert = nullptr;
    convert.reset();
    frmMain = nullptr;
    main.reset();
    return code;
}

} // namespace kemto::conversion
