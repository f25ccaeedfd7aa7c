// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "generated/quenbry_config.h"
#include "window/Unit1.h"

namespace {

/// What the window system said while the application started, held back until it is known
/// whether the start succeeded.
std::vector<std::string> startMessages;
QtMessageHandler previousHandler = nullptr;

// Without a display the toolkit ends the program with a message about reinstalling it; the
// user is told what is really missing and where the answers can be had without a window.
void startHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg) {
        std::fputs(
            "quenbry: no display found: set DISPLAY (or WAYLAND_DISPLAY) to a running one; "
            "quenbry-solve gives the same answers without a window\n",
            stderr);
        std::_Exit(EXIT_FAILURE);
    }
    startMessages.push_back(message.toStdString());
}

/// The program's options and its one argument, a chain file.
void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(
        QStringLiteral("A hanging chain of three or four bars or loaded lines, solved, drawn to "
                       "scale and stepped with the arrow keys and the mouse wheel."));
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A chain file (.chain) to start with: its first chain line, as "
                       "quenbry-solve reads it."),
        QStringLiteral("[file]"));
}

/// --help and --version, answered before any display is looked for.
void answerOptions(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The toolkit's own options (-platform, -display, ...) are left for the application.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("quenbry"));
        std::fputs(qPrintable(text), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(version)) {
        std::printf("quenbry %s\n", quenbry_config::version);
        std::exit(EXIT_SUCCESS);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("quenbry"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(quenbry_config::version));
    answerOptions(argc, argv);
    previousHandler = qInstallMessageHandler(startHandler);
    QApplication app(argc, argv);
    // The desktop finds the window's menu entry, and so its icon and name, by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quenbry_config::appId));
    qInstallMessageHandler(previousHandler);
    for (const std::string &message : startMessages) qWarning("%s", message.c_str());

    QCommandLineParser parser;
    describe(parser);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    Unit1::TForm1 window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) window.startWith(parser.positionalArguments()[0]);
    return app.exec();
}
