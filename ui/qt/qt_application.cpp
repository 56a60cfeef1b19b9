// The Qt application: its set-up (the message handler for a missing display, the stand-in
// runtime folder, the session bus left alone), the program's look, icon and fonts, and the loop.

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/qt/qt_internal.h"

namespace harmcalc::ui {

namespace {

// Set while Qt is shown a runtime folder that cannot exist (see RuntimeFolderStandIn).
bool runtime_stand_in = false;

// Qt ends the process with qFatal when no platform plugin can reach a display (an X server
// that is not there, an unknown QT_QPA_PLATFORM); say so plainly and end with our own status
// instead of its abort. Qt's complaint about the stand-in runtime folder is ours to drop.
void EndWhereNoDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (runtime_stand_in && message.startsWith(QLatin1StringView("QStandardPaths: ")))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
    std::_Exit(kExitNoDisplay);
}

// While it sets up, Qt looks in the runtime folder for a sandbox's marker; where
// XDG_RUNTIME_DIR is unset it makes $TMPDIR/runtime-$USER and warns, and where it names a
// missing folder it makes that. The program keeps nothing, so where there is no runtime folder
// Qt is shown one beneath a device, which it can neither use nor make (nor its fallback under
// TMPDIR), for the set-up only.
class RuntimeFolderStandIn {
  public:
    RuntimeFolderStandIn() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
            return;
        runtime_had_value_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        temp_had_value_ = qEnvironmentVariableIsSet("TMPDIR");
        runtime_ = qgetenv("XDG_RUNTIME_DIR");
        temp_ = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", kNowhere);
        qputenv("TMPDIR", kNowhere);
        runtime_stand_in = true;
#endif
    }
    ~RuntimeFolderStandIn() {
        if (!runtime_stand_in)
            return;
        Restore("XDG_RUNTIME_DIR", runtime_had_value_, runtime_);
        Restore("TMPDIR", temp_had_value_, temp_);
        runtime_stand_in = false;
    }
    RuntimeFolderStandIn(const RuntimeFolderStandIn&) = delete;
    RuntimeFolderStandIn& operator=(const RuntimeFolderStandIn&) = delete;

  private:
    static constexpr const char* kNowhere = "/dev/null";

    static void Restore(const char* name, bool had_value, const QByteArray& value) {
        if (had_value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }

    bool runtime_had_value_ = false;
    bool temp_had_value_ = false;
    QByteArray runtime_;
    QByteArray temp_;
};

// With no session bus to be found, libdbus would autolaunch one for the accessibility bridge,
// and that daemon outlives the program. An address it cannot use makes it give up quietly.
void KeepDBusFromAutolaunching() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

}  // namespace

void End() {
    QCoreApplication::exit(0);
}

struct Application::Native {
    Native(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
        std::exit(kExitNoDisplay);
    }
    KeepDBusFromAutolaunching();
    const QtMessageHandler previous = qInstallMessageHandler(EndWhereNoDisplay);
    {
        const RuntimeFolderStandIn stand_in;
        native_ = std::make_unique<Native>(argc, argv);
    }
    qInstallMessageHandler(previous);
    PrepareApplication();
}

Application::~Application() = default;

int Application::Run() {
    return QApplication::exec();
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("harmcalc"));
    QApplication::setApplicationVersion(QStringLiteral(HARMCALC_VERSION_TEXT));
    QAccessible::installFactory(qt::ResultAccessibleFor);
    // Ties the running windows to the installed desktop entry (needed on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(HARMCALC_APP_ID));

    // Title bars and task switchers use the small sizes; the installed desktop entry's icons
    // serve the large ones, and sending those to the window system costs start-up time.
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addPixmap(qt::LoadPicture(QStringLiteral("icon-%1.png").arg(size)));
    }
    QApplication::setWindowIcon(icon);

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // The calculator is a small Windows-era dialog; elsewhere its classic look keeps it so.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
    }
#endif

    // No free face has the metrics of the bitmap "MS Sans Serif"; Liberation Sans and Arimo have
    // Arial's, the nearest common face, so they come first, then Arial, then the platform's sans.
    QFont::insertSubstitutions(
        ToQString(kControlFontFamily),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
}

}  // namespace harmcalc::ui
