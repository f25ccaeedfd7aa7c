#include "command.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QImageWriter>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "chain_line.h"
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
               "Solves hanging chains read from the FILEs in turn, or from standard input when\n"
               "there is none or for -, one chain a line, and answers each with one line of\n"
               "JSON, or with --csv one row of CSV. A line holds key=value words separated by\n"
               "blanks; empty lines and lines starting with # are skipped.\n"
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
               "  forces=on|off          add the true equilibrium to the answer (default off)\n"
               "  polygon=PATH           also draw the force polygon to PATH (600 x 600)\n"
               "  overlay=on|off         also draw the true equilibrium's shape on the diagram,\n"
               "                         green, a slack string dotted (default off)\n"
               "\n"
               "Numbers are finite and above 0. A value holding blanks goes in double quotes,\n"
               "where \\\" stands for a quote and \\\\ for a backslash; no other escapes exist.\n"
               "A picture's format follows the suffix of its path, one of:\n"
               "  %1\n"
               "A line's pictures are all written or none is.\n"
               "\n"
               "Each answer repeats its chain (mode, base, lengths and the loads used: for bars\n"
               "half of the two bars at each joint), then gives the step solver's segment\n"
               "vectors, inner joints, angles in degrees, loop count and time in microseconds\n"
               "(elapsed_us). With several FILEs it also names its file. A line that is not a\n"
               "chain is answered with its error; a FILE that cannot be read with one error.\n"
               "\n"
               "The true equilibrium (forces=on) has the same keys whatever its status, null\n"
               "where a value does not exist; without a shape (none) or with a failed solve\n"
               "only status and sentence have one:\n"
               "  status        hanging, slack, folded, taut, none (no shape) or failed\n"
               "  sentence      why the chain does not simply hang; null when it does\n"
               "  joints        the inner joints; null without a shape\n"
               "  tensions      each member's force, + pulling, - pushing; null when taut\n"
               "                (unbounded) or without a shape; H, V1 and V2 the same\n"
               "  balance       largest force left over at a joint, as a fraction of the\n"
               "                largest joint load; null when taut or without a shape\n"
               "  length_error  largest difference of a segment from its length, as a\n"
               "                fraction of the base; null without a shape\n"
               "  inexact       true when the answer cannot promise joints within 1e-9 of the\n"
               "                base of the exact equilibrium and a balance within 1e-9, as\n"
               "                where the forces exceed some 1e7 times the loads; null without\n"
               "                a shape\n"
               "  step_error    largest distance of the step solver's joints from these, as a\n"
               "                fraction of the base; null when the step solver found no shape\n"
               "                or there is no true one\n"
               "\n"
               "With --csv the first row names the columns: the inputs, solved, loops, the\n"
               "joints and angles, elapsed_us, and with forces=on the status, sentence, T1 to\n"
               "T4, H, V1, V2, step_error and inexact; a cell is empty where its value does not\n"
               "exist, and a line answered with an error has its text in the last column.\n"
               "\n"
               "Example:\n"
               "  base=20 lengths=10,10,10 loads=1,2 forces=on diagram=chain.png "
               "panel=\"my panel.png\"\n"
               "\n"
               "Exit status: 0 when every line was answered (a chain without a shape is an\n"
               "answer), 1 when some line was answered with an error, 2 on a wrong argument, a\n"
               "FILE or input that could not be read, or output that could not be written.")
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

/// How the lines of one file went: the status of its answers, and the reason its reading
/// stopped short, 0 when it did not.
struct TFileResult {
    int status = statusSolved;
    int error = 0;
};

/// Answers the lines of path, "-" for standard input; statusFailed when out failed.
TFileResult solveFile(const std::string &path, std::ostream &out, TStopwatch &stopwatch,
                      const TRunOptions &options) {
    const bool standard = path == "-";
    const int fd = standard ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {statusSolved, errno};
    TDescriptorReader input(fd);
    std::istream in(&input);
    const int status = solveStream(in, out, stopwatch, options);
    if (!standard) ::close(fd);
    return {status, status == statusFailed ? 0 : input.error()};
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
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Answers in CSV rows under one header, quoted as "
                                                "RFC 4180 says, instead of JSON lines."));
    const QCommandLineOption noTime(QStringLiteral("no-time"),
                                    QStringLiteral("Leaves out elapsed_us, so that two runs over "
                                                   "the same input give the same bytes."));
    parser.addOptions({help, version, csv, noTime});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Chains to solve, one a line; - for standard "
                                                "input, which is read when no FILE is given."),
                                 QStringLiteral("[FILE...]"));
    const std::string seeHelp = std::string(" See ") + programName + " --help.";
    if (!parser.parse(arguments)) return failed(parser.errorText().toStdString() + seeHelp);

    TDescriptorWriter output(STDOUT_FILENO);
    std::ostream out(&output);
    int status = statusSolved;
    if (parser.isSet(help)) {
        out << parser.helpText().toStdString();
    } else if (parser.isSet(version)) {
        out << programName << ' ' << quenbry_config::version << '\n';
    } else {
        QStringList files = parser.positionalArguments();
        const bool named = !files.isEmpty();
        if (!named) files.append(QStringLiteral("-"));
        TRunOptions options;
        options.format = parser.isSet(csv) ? TFormat::csv : TFormat::json;
        options.time = !parser.isSet(noTime);
        if (files.size() > 1) options.file.emplace();
        if (options.format == TFormat::csv) out << csvHeader(options);
        TStopwatch stopwatch;
        for (const QString &file : files) {
            const std::string path = file.toLocal8Bit().toStdString();
            if (options.file) options.file = path;
            const TFileResult read = solveFile(path, out, stopwatch, options);
            if (read.status == statusFailed) break;
            status = std::max(status, read.status);
            if (read.error == 0) continue;
            // Standard input alone fails the run as it always has; a FILE is one answer.
            if (!named) return failed("cannot read standard input", read.error);
            const std::string name = path == "-" ? std::string("standard input")
                                                 : calc_unit::quotedWord(path, std::string::npos);
            QJsonObject answer =
                inputErrorAnswer("cannot read " + name + ": " + std::strerror(read.error));
            if (options.file) answer.insert("file", file);
            out << formatAnswer(answer, options);
            if (!out.flush()) break;
            status = statusFailed;
        }
    }
    if (!out.flush()) return failed("cannot write to standard output", output.error());
    return status;
}

}  // namespace solve_tool
