#include "command.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QStringList>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "descriptor_stream.h"
#include "quenbry_config.h"
#include "solve_line.h"
#include "stopwatch.h"

namespace solve_tool {

namespace {

/// The name the tool gives itself in messages.
constexpr char programName[] = "quenbry-solve";

/// What --help says above the options.
QString description() {
    QStringList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.append(QString::fromLatin1(format));
    return QStringLiteral(
               "Solves hanging chains read from standard input, one per line, and answers each\n"
               "with one line of JSON. A line holds key=value words separated by blanks; empty\n"
               "lines and lines starting with # are skipped.\n"
               "\n"
               "  mode=loads|bars        weightless lines carrying loads (the default), or bars\n"
               "                         weighing as much as they are long\n"
               "  base=NUMBER            distance between the supports, at most 1000\n"
               "  lengths=L1,L2,L3[,L4]  the lengths of three or four segments\n"
               "  loads=W1,W2[,W3]       the loads on the inner joints, one fewer than the\n"
               "                         lengths; loads mode only\n"
               "  info=on|off            add the solver's log to the answer (default off)\n"
               "  diagram=PATH           also draw the chain to PATH\n"
               "  panel=PATH             also draw the results panel to PATH\n"
               "  forces=on|off          add the true equilibrium to the answer: its status\n"
               "                         (hanging, slack, folded, taut or none), inner joints,\n"
               "                         member forces, H, V1, V2, balance and the step\n"
               "                         solver's distance from it (default off)\n"
               "  polygon=PATH           also draw the force polygon to PATH (600 x 600)\n"
               "\n"
               "Numbers are finite and above 0. A value holding blanks goes in double quotes,\n"
               "where \\\" stands for a quote and \\\\ for a backslash; no other escapes exist.\n"
               "A picture's format follows the suffix of its path, one of:\n"
               "  %1\n"
               "A line's pictures are all written or none is.\n"
               "\n"
               "Example:\n"
               "  base=20 lengths=10,10,10 loads=1,2 forces=on diagram=chain.png "
               "panel=\"my panel.png\"\n"
               "\n"
               "Exit status: 0 when every line was solved, 1 when some line was answered with an\n"
               "error, 2 on a wrong argument or when input or output failed.")
        .arg(formats.join(QStringLiteral(", ")));
}

/// Writes "quenbry-solve: what" as one line on standard error; nothing more can be done when
/// that fails.
void complain(const std::string &what) {
    const std::string line = std::string(programName) + ": " + what + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

int failed(const std::string &what) {
    complain(what);
    return statusFailed;
}

int failed(const std::string &what, int error) {
    return failed(what + ": " + std::strerror(error));
}

}  // namespace

bool prepareProcess() {
    if (!openStandardDescriptors()) return false;
    // A closed pipe or a file size limit would otherwise end the tool silently by a signal;
    // ignored, they fail the write with EPIPE or EFBIG, which the tool reports.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Notes about the desktop environment mean nothing to a batch run, and standard error is
    // where the tool's own failure goes, alone. QT_LOGGING_RULES still turns them back on.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    return true;
}

int runTool(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // "-reverse" is then one unknown option, not six unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(description());
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(version);
    const std::string seeHelp = std::string(" See ") + programName + " --help.";
    if (!parser.parse(arguments)) return failed(parser.errorText().toStdString() + seeHelp);
    if (!parser.positionalArguments().isEmpty())
        return failed("Unexpected argument '" + parser.positionalArguments().first().toStdString() +
                      "'." + seeHelp);

    TDescriptorWriter output(STDOUT_FILENO);
    std::ostream out(&output);
    TDescriptorReader input(STDIN_FILENO);
    int status = statusSolved;
    if (parser.isSet(help)) {
        out << parser.helpText().toStdString();
    } else if (parser.isSet(version)) {
        out << programName << ' ' << quenbry_config::version << '\n';
    } else {
        std::istream in(&input);
        TStopwatch stopwatch;
        status = solveStream(in, out, stopwatch);
    }
    if (!out.flush()) return failed("cannot write to standard output", output.error());
    if (input.error() != 0) return failed("cannot read standard input", input.error());
    return status;
}

}  // namespace solve_tool
