// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/command.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QImageWriter>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "generated/quenbry_config.h"
#include "model/answer.h"
#include "model/chain_line.h"
#include "tools/descriptor_stream.h"
#include "tools/solve_line.h"
#include "tools/stopwatch.h"

namespace solve_tool {

namespace {

/// The name the tool gives itself in messages.
constexpr char programName[] = "quenbry-solve";

/// What --help says above the options.
QString description() {
    // The list is asked of Qt at run time, so the help names the formats this installation can
    // write, image plugins included, and no fixed list has to be kept in step.
    QStringList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.append(QString::fromLatin1(format));
    // The text is the template for the one arg call at its end, which puts the joined format names
    // in the place of %1. A percent sign followed by a digit anywhere else in the text would be
    // taken for a place marker too, so new help text must keep clear of that.
    return QStringLiteral(
               "Solves hanging chains read from the FILEs in turn, or from standard input when\n"
               "there is none or for -, one chain a line, and answers each with one line of\n"
               "JSON, or with --csv one row of CSV. A line holds key=value words separated by\n"
               "blanks; empty lines and lines starting with # are skipped. A line may be up to\n"
               "65536 bytes long; a longer one is answered with an error. A byte order mark at\n"
               "the start of a FILE is skipped.\n"
               "\n"
               "  mode=loads|bars        weightless lines carrying loads (the default), or bars\n"
               "                         weighing as much as they are long\n"
               "  base=NUMBER            horizontal distance between the supports\n"
               "  height=NUMBER          how far support 2 stands above support 1, any finite\n"
               "                         number, negative below (default 0)\n"
               "  lengths=L1,...,Ln      the lengths of 2 to 1000 segments\n"
               "  loads=W1,...,Wn-1      the loads on the inner joints, one fewer than the\n"
               "                         segments; loads mode only\n"
               "  units=FORCE,LENGTH     the words the numbers are given in, such as kN,m; up to\n"
               "                         8 letters each, repeated and never converted\n"
               "  info=on|off            add the solver's log to the answer (default off)\n"
               "  diagram=PATH           also draw the chain to PATH\n"
               "  panel=PATH             also draw the results panel to PATH\n"
               "  forces=on|off          add the true equilibrium to the answer (default off)\n"
               "  polygon=PATH           also draw the force polygon to PATH (600 x 600)\n"
               "  overlay=on|off         also draw the true equilibrium's shape on the diagram,\n"
               "                         green, a slack string dotted (default off)\n"
               "  catenary=on|off        add the catenary of the chain's length between the\n"
               "                         same supports (default off)\n"
               "\n"
               "A chain of weightless lines may instead be stated as a textbook states it: by\n"
               "the horizontal distances of its loads from support 1 and one more fact.\n"
               "  positions=X1,...,Xk    where the k loads hang, increasing, within the base;\n"
               "                         loads= gives the k loads\n"
               "  depth=J:D              joint J lies D below support 1 (negative: above)\n"
               "  sag=J:S                joint J lies S below the line between the supports\n"
               "  H=NUMBER               the horizontal pull\n"
               "  tmax=NUMBER            the largest member force\n"
               "  length=NUMBER          the chain's whole length\n"
               "  lowest=D               the lowest point lies D below support 1\n"
               "  T1=NUMBER, T2=NUMBER   the pull at support 1 or 2\n"
               "  angle1=A, angle2=A     the angle in degrees at which the chain leaves support\n"
               "                         1 or 2, positive downwards\n"
               "Where two chains meet a pull (tmax, T1, T2), the one of the larger pull is\n"
               "answered. H, tmax, T1 and T2 are forces, also with g.\n"
               "\n"
               "A chain of weightless lines stated by lengths may also give:\n"
               "  hloads=H1,...,Hn-1     each load's horizontal component, any finite number,\n"
               "                         positive towards support 2; H is then the horizontal\n"
               "                         pull at support 1\n"
               "  rings=J,...            the inner joints that are rings sliding along the\n"
               "                         line through them: the two members at a ring carry\n"
               "                         one pull and their lengths sum to the two given\n"
               "                         lengths' sum; a ring whose members cannot pull alike\n"
               "                         rests against the end of its line\n"
               "  ea=EA or ea=EA1,...,EAn  the lines' stiffness: a line pulled by T is\n"
               "                         L (1 + T / EA) long, a slack line keeps L; the lines\n"
               "                         at a ring take one EA\n"
               "Bars are rigid and take none of them. The answer then adds member_lengths (each\n"
               "member's length as it lies) and, with ea, stretched_lengths and extensions.\n"
               "\n"
               "A cable may carry one distributed load over the whole span, with point loads\n"
               "(positions= and loads= with one fact, or lengths= and loads=) or without:\n"
               "  w=NUMBER               load per unit of horizontal length: a parabola\n"
               "  q=NUMBER               load per unit of the cable's own length (its weight):\n"
               "                         a catenary\n"
               "  g=NUMBER               every load, w and q is a mass; forces are mass times g\n"
               "  sag=S                  without a joint: the cable lies S below the line\n"
               "                         between the supports at mid-span\n"
               "Without point loads one fact fixes the cable: sag, lowest, H, tmax, T1, T2,\n"
               "angle1, angle2 or length. Leave base out and give two facts, and the span is\n"
               "found (support 2 stands at height, 0 when left out), as in q=2 length=625 sag=25.\n"
               "A fact no cable meets is refused in words that say why. A cable under a\n"
               "distributed load is answered in numbers only: it has no pictures.\n"
               "  at=X1,...,Xm           also answer the cable at these horizontal distances\n"
               "                         from support 1 (adds the true equilibrium)\n"
               "  parabola=on|off        for q: also the parabola of w = q and the same facts\n"
               "                         (adds the true equilibrium; default off)\n"
               "\n"
               "Numbers other than height and angles are finite and above 0. A value holding\n"
               "blanks goes in double quotes, where \\\" stands for a quote and \\\\ for a "
               "backslash; no\n"
               "other escapes exist. A picture's format follows the suffix of its path, one of:\n"
               "  %1\n"
               "A line's pictures are all written or none is.\n"
               "\n"
               "Each answer repeats its chain: mode, base, height, lengths (for a statement by\n"
               "positions the lengths it comes to, so that the answer reads back as a chain\n"
               "stated by lengths), the loads used (for bars half of the two bars at each\n"
               "joint), and as the line gives them the positions, the fact (depth and sag as\n"
               "{\"joint\": J, \"value\": D}; H, tmax and length as the number) and the units\n"
               "({\"force\": F, \"length\": L}).\n"
               "Then come the step solver's segment vectors, inner joints, angles in degrees,\n"
               "loop count, time in microseconds (elapsed_us) and log: solved, loops, vectors,\n"
               "joints, angles, elapsed_us and log are null where the step solver does not run\n"
               "(it takes 3 or 4 segments on level supports stated by lengths). With several\n"
               "FILEs the answer also names its file. A line that is not a chain is answered\n"
               "with its error; a FILE that cannot be read with one error.\n"
               "\n"
               "The true equilibrium (forces=on) has the same keys whatever its status, null\n"
               "where a value does not exist; without a shape (none) or with a failed solve\n"
               "only status and sentence have one. Support 1 is at (0, 0), support 2 at\n"
               "(base, -height): y points down.\n"
               "  status        hanging, slack, folded, taut, none (no shape) or failed\n"
               "  sentence      what the forces view says: why the chain does not simply\n"
               "                hang, or how a statement by positions fixes it\n"
               "  joints        the inner joints; null without a shape\n"
               "  depths        each inner joint's depth below support 1, its y\n"
               "  sags          each inner joint's vertical distance below the line between\n"
               "                the supports\n"
               "  member_angles each member's angle below the horizontal in degrees, from\n"
               "                support 1 towards support 2\n"
               "  total_length  the chain's whole length: its members' as they lie, a slack\n"
               "                line's as given\n"
               "  tensions      each member's force, + pulling, - pushing; null when taut\n"
               "                (unbounded) or without a shape; H, tmax and tmax_member the\n"
               "                same\n"
               "  tmax          the force of the member that carries the most, by size\n"
               "  tmax_member   that member, from 1\n"
               "  reactions     the size of the force each support exerts on the chain,\n"
               "                |(H, V)|; null when taut or without a shape\n"
               "  reaction_angles  the direction of the force each support exerts on the\n"
               "                chain, degrees from the horizontal pointing away from the other\n"
               "                support, positive upward: atan2(V, H); above 90 where the\n"
               "                chain pushes the supports apart, along the chain when taut;\n"
               "                null for a support that carries nothing\n"
               "  balance       largest force left over at a joint, as a fraction of the\n"
               "                largest joint load; null when taut or without a shape\n"
               "  length_error  largest difference of a segment from its length, as a\n"
               "                fraction of the span; null without a shape\n"
               "  inexact       true when the answer cannot promise joints within 1e-9 of the\n"
               "                span of the exact equilibrium and a balance within 1e-9, as\n"
               "                where the forces exceed some 1e7 times the loads; null without\n"
               "                a shape\n"
               "  step_error    largest distance of the step solver's joints from these, as a\n"
               "                fraction of the span; null when the step solver found no shape\n"
               "                or there is no true one\n"
               "A cable under w or q has arcs for members (tensions: each arc's largest pull,\n"
               "lengths: each arc's length) and these keys besides:\n"
               "  tmin, tmin_at  the least pull and where it is, [x, y]\n"
               "  lowest        [x, y] of the cable's lowest point, a support where it is one\n"
               "  vertex        [x, y] of the curve's own lowest point (of the arc that holds\n"
               "                the lowest point), which can lie beyond a support\n"
               "  sag           the sag below the line between the supports at mid-span\n"
               "  sag_max, sag_max_at  the largest sag and its x\n"
               "  support_angles  [a1, a2], degrees below the horizontal where the cable\n"
               "                leaves each support\n"
               "  parameter     H / q of a catenary; null for a parabola\n"
               "  points        with at=: one [x, depth, sag, pull, angle] row for each x, the\n"
               "                angle below the horizontal towards support 2; null numbers off\n"
               "                the span (any chain of lines that hangs answers them too)\n"
               "With base left out, base is the one found. parabola=on adds parabola: H, sag,\n"
               "tmax, total_length and difference (each less the catenary's).\n"
               "\n"
               "The catenary (catenary=on) is the curve of a uniform chain as long as the\n"
               "lengths summed between the same supports: parameter (its horizontal pull over\n"
               "its weight per length), lowest ([x, y] of its vertex) and largest_distance (of\n"
               "the true equilibrium's inner joints from it; null without a shape). It is null\n"
               "when the chain is not longer than the span.\n"
               "\n"
               "With --csv the lines are read twice (standard input from a scratch copy), for\n"
               "the columns and then for the rows, and no answer is kept. One header names the\n"
               "columns: line, file (with several FILEs), mode, base, height, units (when a line\n"
               "gives them, as FORCE,LENGTH), L1..Ln, W1..Wn-1, where lines give them HW1..HWn-1\n"
               "(hloads), rings (joints apart by blanks) and EA1..EAn, then solved, loops, x1,\n"
               "y1 .. xn-1, yn-1 (the step solver's joints), a1..an, elapsed_us, status,\n"
               "sentence, T1..Tn, H, V1, V2, step_error, inexact, X1, Y1 .. Xn-1, Yn-1 (the true\n"
               "joints), A1..An (member_angles), sag1..sagn-1, depth1..depthn-1, total_length,\n"
               "tmax, tmax_member, R1, R2 (reactions), reaction_angle1, reaction_angle2, where a\n"
               "line gives hloads, rings or ea member_length1..n, with ea stretched_length1..n\n"
               "and extension1..n, then catenary_parameter, catenary_x, catenary_y,\n"
               "catenary_distance, where a cable is among the answers w, q, g, tmin, tmin_x,\n"
               "tmin_y, lowest_x, lowest_y, vertex_x, vertex_y, sag_mid, sag_max, sag_max_at,\n"
               "support_angle1, support_angle2, parameter and P1_x, P1_depth, P1_sag, P1_pull,\n"
               "P1_angle .. for the points, where parabola=on parabola_H, parabola_sag,\n"
               "parabola_tmax, parabola_total_length, parabola_dH, parabola_dsag,\n"
               "parabola_dtmax, parabola_dtotal_length, and error. Segments and joints are\n"
               "numbered from support 1, and n is the most segments of any chain of the run.\n"
               "When lines give units, every column of forces or lengths names its unit, as\n"
               "T1 (kN), where the lines agree on it. A cell is empty where its value does not\n"
               "exist, and so are x, y and a where the step solver found no shape (the JSON\n"
               "keeps its last vectors). A line answered with an error has it in the last\n"
               "column, naming the line: line 2: unknown key 'a'.\n"
               "\n"
               "A FILE that holds no chain line (empty, or only comments) is a warning on\n"
               "standard error; the run goes on.\n"
               "\n"
               "Example:\n"
               "  base=20 lengths=10,10,10 loads=1,2 forces=on diagram=chain.png "
               "panel=\"my panel.png\"\n"
               "  base=12 height=-3 positions=4,8 loads=6,6 depth=1:4 forces=on\n"
               "  base=100 w=2 sag=10 forces=on            (H = w L^2 / 8 s = 250)\n"
               "  base=600 q=2 length=625 forces=on parabola=on\n"
               "  base=10 height=10 q=1 H=50 forces=on     (vertex beyond support 1)\n"
               "  base=100 w=1 positions=25,50,75 loads=10,10,10 sag=12 forces=on at=50\n"
               "  base=24 lengths=13,13 loads=1 hloads=1 forces=on    (joint at 12,5; H 1.7)\n"
               "  base=60 height=-20 lengths=45,45 loads=1 rings=1 forces=on\n"
               "                                  (the ring where both members slope 48.19 "
               "degrees)\n"
               "  base=20 lengths=10,10 loads=1 ea=100 forces=on      (each half 10.2348 long)\n"
               "\n"
               "Exit status: 0 when every line was answered (a chain without a shape is an\n"
               "answer), 1 when some line was answered with an error, 2 on a wrong argument, a\n"
               "FILE or input that could not be read, or output that could not be written.")
        .arg(formats.join(QStringLiteral(", ")));
}

/// Writes "quenbry-solve: what" as one line on standard error; nothing more can be done when
/// that fails.
void complain(const std::string &what) {
    // The whole message is put together first and goes out in a single write, newline included, so
    // it does not reach the terminal or a log in pieces. It goes straight to the descriptor and
    // passes no stream buffer, so nothing has to be flushed before the process ends.
    const std::string line = std::string(programName) + ": " + what + "\n";
    // The result is stored and marked unused because some C libraries declare write so that
    // ignoring its result draws a warning. A short or failed write is deliberately left at that.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

// Reports a failure and gives back the status for it, so that a caller can report and leave in one
// statement, as in return failed(...).
int failed(const std::string &what) {
    complain(what);
    return statusFailed;
}

// The same for a failed system call: error is an errno value, turned into words and put behind a
// colon. With "cannot read standard input" and EIO the line reads "quenbry-solve: cannot read
// standard input: Input/output error". The value comes in by copy, so later calls that change
// errno do not alter the message.
int failed(const std::string &what, int error) {
    return failed(what + ": " + std::strerror(error));
}

/// How the lines of one file went: the status of its answers, the reason its reading stopped
/// short (0 when it did not), and whether it held a line to answer.
struct TFileResult {
    // Stays statusSolved when the input could not be opened or read; such a failure is told by
    // error alone, and the caller decides what it means for the run.
    int status = statusSolved;
    // An errno value. It is left at 0 when the answers were refused, so a caller must look at
    // status before it takes 0 to mean that the input was read to its end.
    int error = 0;
    // Set as soon as an answer is handed on, even if it is then refused. It stays false for an
    // input that could not be opened, so it tells an empty sheet from a used one only where error
    // is 0.
    bool answered = false;
};

/// Standard input as a run reads it: the descriptor, and why it could not be read (0 when it
/// could).
struct TStandardInput {
    // The process's own standard input for a JSON run, or the scratch copy when a CSV run has to
    // read it twice. solveFile reads whichever stands here and does not close it.
    int fd = STDIN_FILENO;
    // Filled from the copying to the scratch file, before the first line is solved; without a copy
    // it stays 0 and a read error shows up while solving instead.
    int error = 0;
};

/// Answers the lines of path, "-" for standard input; statusFailed when take refused an answer.
TFileResult solveFile(const std::string &path, const TAnswerTaker &take, TStopwatch &stopwatch,
                      const TRunOptions &options, TStandardInput standardInput) {
    const bool standard = path == "-";
    // A copy that broke off is not answered at all: the lines that did reach the scratch file
    // would otherwise pass for the whole input. Without a scratch file the lines read before an
    // error are answered, and the error follows them.
    if (standard && standardInput.error != 0) return {statusSolved, standardInput.error};
    // O_CLOEXEC keeps the descriptor from being inherited by a program the process might start. A
    // path of "-" never gets here as a file name; a file of that name has to be given as ./-
    // instead.
    const int fd = standard ? standardInput.fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // errno is taken at once, before another call can change it. answered is left out of the
    // braces and so keeps its default, false.
    if (fd < 0) return {statusSolved, errno};
    // The stream on the next line only points to this reader, so the reader is declared first and
    // outlives it. The reader also keeps the error that a plain istream would show as nothing more
    // than an early end of input.
    TDescriptorReader input(fd);
    std::istream in(&input);
    bool answered = false;
    // take is wrapped only to note that an answer came by. The flag is set before the call, so it
    // holds whatever take returns, and take's result goes back to answerLines unchanged.
    const int status =
        answerLines(in, stopwatch, options, [&take, &answered](calc_unit::TChainAnswer &&answer) {
            answered = true;
            return take(std::move(answer));
        });
    // Only a descriptor opened here is closed. Standard input or its scratch copy belongs to the
    // caller and is needed again, for the second pass of a CSV run or for another "-" among the
    // FILEs.
    if (!standard) ::close(fd);
    // When the answers could not be taken, the fault lies with the output, so a read error is not
    // reported beside it. In the other cases the reader's error tells whether the input ended or
    // broke off.
    return {status, status == statusFailed ? 0 : input.error(), answered};
}

/// Copies what is left of descriptor from onto descriptor to; the error that stopped it, 0 for
/// none.
int copyAll(int from, int to) {
    std::array<char, 1 << 16> buffer{};
    // The loop ends in one of three ways: a read of 0 bytes, which is the end of the input, a read
    // error, or a write error. Whatever was copied by then stays in the target, and the target's
    // offset is left behind the last byte written, so a reader must go back to the start first.
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        // A signal that arrives before any byte was moved makes the call fail with EINTR although
        // nothing is wrong, so the call is simply made again. The write below does the same.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // write may take fewer bytes than it is given, so done counts what has gone out and the
        // rest is offered again. With 65536 bytes read and a first write of 40000, the second call
        // starts at byte 40000 and offers 25536. The condition keeps got - done above 0, which
        // makes the cast to an unsigned size sound.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
}

}  // namespace

// What is set here holds for the whole process, so it belongs at the program's start, before
// runTool. runTool counts on the ignored signals: only then does a failed write come back to it as
// an error that it can put into words and an exit status.
bool prepareProcess() {
    // This comes before all else because open hands out the lowest free number: were 0, 1 or 2
    // free, a FILE opened later could get that number and be mistaken for a standard stream. On
    // failure the signals and the logging rules are still untouched.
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
    // The program's own name at index 0 goes in as well, since parse expects it as the first
    // element and does not read it as an option or a FILE.
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // "-reverse" is then one unknown option, not six unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(description());
    // Help and version are declared as plain options and looked up after parsing. Their texts then
    // go through the same output stream as the answers, so that a failure to write them is noticed
    // as well.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Answers in CSV rows under one header, quoted as "
                                                "RFC 4180 says, instead of JSON lines."));
    const QCommandLineOption noTime(QStringLiteral("no-time"),
                                    QStringLiteral("Leaves out elapsed_us and the panel's solve "
                                                   "time, so that two runs over the same input "
                                                   "give the same bytes."));
    parser.addOptions({help, version, csv, noTime});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Chains to solve, one a line; - for standard "
                                                "input, which is read when no FILE is given."),
                                 QStringLiteral("[FILE...]"));
    const std::string seeHelp = std::string(" See ") + programName + " --help.";
    // parse only reports a bad argument, where process would print and end the program by itself.
    // That keeps the message in the tool's form and the exit status at statusFailed. A wrong
    // option is refused even when --help stands beside it, because this test comes first.
    if (!parser.parse(arguments)) return failed(parser.errorText().toStdString() + seeHelp);

    // All that the run prints passes through this one writer, and its first failure is read from
    // it at the end. It must be declared before out, which holds a pointer to it.
    TDescriptorWriter output(STDOUT_FILENO);
    std::ostream out(&output);
    int status = statusSolved;
    if (parser.isSet(help)) {
        out << parser.helpText().toStdString();
    } else if (parser.isSet(version)) {
        out << programName << ' ' << quenbry_config::version << '\n';
    } else {
        QStringList files = parser.positionalArguments();
        // Remembered before "-" is filled in, because afterwards a bare run and an explicit "-"
        // look alike. They differ below: only a named input is warned about when it holds no
        // chain, and only an unnamed one ends the run when it cannot be read.
        const bool named = !files.isEmpty();
        if (!named) files.append(QStringLiteral("-"));
        TRunOptions options;
        options.format = parser.isSet(csv) ? TFormat::csv : TFormat::json;
        options.time = !parser.isSet(noTime);
        // The empty name only switches the naming of files on; pass puts the real path in before
        // each file is read. With one input the optional stays empty, and so the answers carry no
        // file.
        if (files.size() > 1) options.file.emplace();
        // One output for all FILEs: a CSV run's header follows from the answers of every one,
        // gathered in a first pass over them that keeps no answer; standard input, which can be
        // read once, is copied to a scratch file for the two.
        TAnswerOutput answers{out, options};
        // Both passes hand their answers to the same object, which is how the columns gathered in
        // the first are known in the second.
        const TAnswerTaker take = [&answers](calc_unit::TChainAnswer &&answer) {
            return answers.take(std::move(answer));
        };
        TStopwatch stopwatch;
        const bool twoPasses = options.format == TFormat::csv;
        TStandardInput standardInput;
        // Closing a file made by tmpfile also removes it, so the scratch copy goes away on every
        // return from here on. While the pointer is null, fclose is not called.
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> scratch(nullptr, &std::fclose);
        // Named FILEs need no copy, since solveFile opens them anew in each pass. The copy is made
        // once, however often "-" stands among them.
        if (twoPasses && files.contains(QStringLiteral("-"))) {
            scratch.reset(std::tmpfile());
            if (!scratch) return failed("cannot make a scratch file for standard input", errno);
            // A failed copy does not end the run here. Its error travels with the descriptor and
            // comes out of solveFile when "-" has its turn, so other FILEs are still answered.
            standardInput = {::fileno(scratch.get()),
                             copyAll(STDIN_FILENO, ::fileno(scratch.get()))};
        }
        // The run's status, or the exit status that ends it at once.
        const auto pass = [&](TRunOptions passOptions, bool last) -> std::optional<int> {
            // The copying leaves the offset at the end of the scratch file, and so does a full
            // pass, hence the return to the start. It is done once a pass and not for each input,
            // so a second "-" finds the input used up, as it would with a pipe.
            if (scratch) ::lseek(standardInput.fd, 0, SEEK_SET);
            for (const QString &file : files) {
                const std::string path = file.toLocal8Bit().toStdString();
                if (passOptions.file) passOptions.file = path;
                const TFileResult read =
                    solveFile(path, take, stopwatch, passOptions, standardInput);
                // Once an answer was refused, reading more inputs is of no use. The status is not
                // set here; control goes on to the flush at the end, where a stream that has
                // failed is reported.
                if (read.status == statusFailed) break;
                // The worst status wins, which needs the statuses to be numbered by gravity. With
                // one file that holds a wrong line (1) and a next one that is all solved (0), the
                // run stays at 1.
                if (last) status = std::max(status, read.status);
                const std::string name = path == "-"
                                             ? std::string("standard input")
                                             : calc_unit::quotedWord(path, std::string::npos);
                // A sheet that holds nothing to answer is most likely the wrong file; standard
                // input alone may well be empty.
                if (read.error == 0 && !read.answered && named && last)
                    complain(name + ": no chain line");
                if (read.error == 0) continue;
                // Standard input alone fails the run as it always has; a FILE is one answer.
                if (!named) {
                    answers.finish();
                    return failed("cannot read standard input", read.error);
                }
                // An unreadable FILE becomes an answer of its own, after those of the lines read
                // before the error, and the next FILE still gets its turn. This happens in the
                // gathering pass too, so the columns take account of it. An earlier status cannot
                // be lowered again, since later files only raise it.
                calc_unit::TChainAnswer answer = calc_unit::errorAnswer(
                    0, "cannot read " + name + ": " + std::strerror(read.error));
                answer.file = passOptions.file;
                if (!take(std::move(answer))) break;
                if (last) status = statusFailed;
            }
            return std::nullopt;
        };
        if (twoPasses) {
            TRunOptions gathering = options;
            // The first pass solves every chain just to learn the columns; drawing is left to the
            // second, so each picture is made once.
            gathering.pictures = false;
            if (const std::optional<int> ended = pass(gathering, false)) return *ended;
            // This must stand between the passes: all inputs have been seen, so the columns are
            // known, and no row has been handed over yet.
            answers.startRows();
        }
        if (const std::optional<int> ended = pass(options, true)) return *ended;
        answers.finish();
    }
    // Bytes may still wait in the buffer, so success is known only after this flush. A stream that
    // failed earlier fails the test too. Lost output outweighs the lines' own status: the run then
    // ends with statusFailed even if every chain was solved.
    if (!out.flush()) return failed("cannot write to standard output", output.error());
    return status;
}

}  // namespace solve_tool
