// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "generated/quenbry_config.h"

// The real quenbry-solve as a child process, with its standard descriptors closed, full or
// broken and its file size limited, none of which a test can do to itself.

namespace {

/// The tool under test, from the command line.
std::string toolPath;
/// The folder of lines and the answers an earlier version gave them, from the command line.
std::string recordedPath;

/// Where the child's standard output goes.
enum class TOutput { file, closed, full, brokenPipe };

/// Longest a child may run before the test stops it: a tool that waits for ever fails the test
/// instead of hanging it.
constexpr auto childDeadline = std::chrono::seconds(60);
/// Pause between two looks at whether the child has ended.
constexpr auto waitStep = std::chrono::milliseconds(2);

/// How the child is started.
struct TChild {
    std::vector<std::string> arguments{};
    std::string input{};
    /// Read instead of input when set.
    std::string inputPath{};
    bool closeInput = false;
    TOutput output = TOutput::file;
    rlim_t fileLimit = RLIM_INFINITY;
};

/// How the child ended.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
    /// The most memory the child held at once, kilobytes.
    long peakKilobytes = 0;
};

std::string readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

/// Puts a freshly opened path on descriptor fd; in the child, so plain system calls only.
void openOn(int fd, const char *path, int flags) {
    const int opened = ::open(path, flags, 0600);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
}

TRun runTool(const TChild &child) {
    TRun run;
    if (toolPath.empty()) {
        ADD_FAILURE() << "the tool's path is the first argument";
        return run;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) return run;
    const std::string inPath = dir.filePath("in").toStdString();
    const std::string outPath = dir.filePath("out").toStdString();
    const std::string errPath = dir.filePath("err").toStdString();
    QFile in(QString::fromStdString(inPath));
    if (!in.open(QIODevice::WriteOnly)) return run;
    in.write(child.input.data(), static_cast<qint64>(child.input.size()));
    in.close();
    const std::string &readPath = child.inputPath.empty() ? inPath : child.inputPath;

    std::vector<char *> argv{const_cast<char *>(toolPath.c_str())};
    for (const std::string &argument : child.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    // With its reading end closed at once, every write to the pipe fails with EPIPE.
    if (child.output == TOutput::brokenPipe && (::pipe(pipeEnds) != 0 || ::close(pipeEnds[0]) != 0))
        return run;

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever the test process ignores, the tool must ignore by itself.
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (child.closeInput)
            ::close(STDIN_FILENO);
        else
            openOn(STDIN_FILENO, readPath.c_str(), O_RDONLY);
        switch (child.output) {
            case TOutput::file:
                openOn(STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT);
                break;
            case TOutput::closed:
                ::close(STDOUT_FILENO);
                break;
            case TOutput::full:
                openOn(STDOUT_FILENO, "/dev/full", O_WRONLY);
                break;
            case TOutput::brokenPipe:
                ::dup2(pipeEnds[1], STDOUT_FILENO);
                break;
        }
        openOn(STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT);
        const rlimit limit{child.fileLimit, child.fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    if (pid < 0) return run;
    int wait = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + childDeadline;
    rusage usage{};
    while ((ended = ::wait4(pid, &wait, WNOHANG, &usage)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the tool did not end; stopped it";
            ::kill(pid, SIGKILL);
            ended = ::waitpid(pid, &wait, 0);
            break;
        }
        std::this_thread::sleep_for(waitStep);
    }
    if (ended != pid) return run;
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    run.peakKilobytes = usage.ru_maxrss;
    run.out = readAll(QString::fromStdString(outPath));
    run.err = readAll(QString::fromStdString(errPath));
    return run;
}

const std::string defaultChain = "base=20 lengths=10,10,10 loads=1,1";

// Every key and option, the units of the measures and when each is null, and what the exit
// status means.
TEST(ToolCommandLine, HelpNamesEveryKeyAndHowToQuote) {
    const TRun run = runTool({.arguments = {"--help"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char *text :
         {"mode=loads|bars",
          "base=",
          "height=NUMBER",
          "lengths=L1,...,Ln      the lengths of 2 to 1000 segments",
          "loads=",
          "units=FORCE,LENGTH",
          "positions=X1,...,Xk",
          "depth=J:D",
          "sag=J:S",
          "H=NUMBER",
          "tmax=NUMBER",
          "length=NUMBER",
          "catenary=on|off",
          "info=on|off",
          "diagram=PATH",
          "panel=PATH",
          "polygon=PATH",
          "forces=on|off",
          "overlay=on|off",
          "\\\"",
          "\\\\",
          "png, ppm",
          "Example:\n  base=20 lengths=10,10,10 loads=1,2",
          "--version",
          "--csv",
          "--no-time",
          "[FILE...]",
          "step_error    largest distance",
          "fraction of the span",
          "null where the step solver does not run",
          "member_angles",
          "reaction_angles",
          "reactions     the size",
          "R1, R2 (reactions)",
          "naming the line: line 2:",
          "holds no chain line",
          "tmax_member",
          "largest_distance",
          "X1, Y1",
          "T1 (kN)",
          "balance       largest force left over",
          "length_error  largest difference",
          "inexact       true when",
          "null when the step solver found no shape",
          "Exit status: 0 when every line was answered (a chain without a shape is an\nanswer)"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

TEST(ToolCommandLine, VersionIsTheProjects) {
    for (const char *option : {"--version", "-v"}) {
        const TRun run = runTool({.arguments = {option}});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string("quenbry-solve ") + quenbry_config::version + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// Qt's own options (-reverse) count as unknown too: the tool hands Qt none of its arguments.
TEST(ToolCommandLine, AnyOtherArgumentIsAShortErrorAndStatusTwo) {
    const std::vector<std::vector<std::string>> wrong{
        {"--colour"}, {"-x"}, {"-reverse"}, {"--csv=yes"}, {"--no-time", "--json"}};
    for (const auto &arguments : wrong) {
        const TRun run = runTool({.arguments = arguments, .input = defaultChain + "\n"});
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "") << arguments.back();
        EXPECT_EQ(run.err.rfind("quenbry-solve: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

/// Writes text to the file name in dir; its path.
std::string writeFile(const QTemporaryDir &dir, const char *name, const std::string &text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return dir.filePath(name).toStdString();
}

/// The output's lines as JSON objects.
std::vector<QJsonObject> answersOf(const std::string &out) {
    std::vector<QJsonObject> answers;
    for (const QByteArray &line : QByteArray::fromStdString(out).split('\n'))
        if (!line.isEmpty()) answers.push_back(QJsonDocument::fromJson(line).object());
    return answers;
}

// A chain without a shape, or one the step solver gives up on, is answered; a line that is not
// a chain is not.
TEST(ToolExit, StatusSaysWhetherEveryLineWasAnswered) {
    const std::string answered =
        "base=31 lengths=10,10,10 loads=1,1 forces=on\n"
        "base=15 lengths=2,2,16 loads=1,1 forces=on\n";
    EXPECT_EQ(runTool({.input = answered}).status, 0);
    EXPECT_EQ(runTool({.input = answered + "base=20\n"}).status, 1);
}

// FILEs are read in turn, - for standard input; with several each answer names its file, and
// one that cannot be read is one error answer among the others and status 2.
TEST(ToolInput, FilesAreReadInTurn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string first =
        writeFile(dir, "first.txt", defaultChain + "\nbase=31 lengths=10,10,10 loads=1,1\n");
    const std::string second =
        writeFile(dir, "second chains.txt", "mode=bars base=20 lengths=8,8,8,8\n");
    const std::string missing = dir.filePath("missing.txt").toStdString();
    const TRun run = runTool({.arguments = {first, missing, "-", second, dir.path().toStdString()},
                              .input = "base=20 lengths=10,10,10 loads=1,2\n"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<QJsonObject> answers = answersOf(run.out);
    ASSERT_EQ(answers.size(), 6u) << run.out;
    const std::vector<std::string> files{first, first,  missing,
                                         "-",   second, dir.path().toStdString()};
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i]["file"].toString().toStdString(), files[i]) << i;
    EXPECT_EQ(answers[1]["line"].toInt(), 2);
    EXPECT_EQ(answers[2]["error"].toString().toStdString(),
              "cannot read '" + missing + "': No such file or directory");
    EXPECT_FALSE(answers[2].contains("line"));
    EXPECT_EQ(answers[3]["loads"].toArray(), (QJsonArray{1.0, 2.0}));
    EXPECT_EQ(answers[4]["mode"].toString(), QStringLiteral("bars"));
    EXPECT_EQ(answers[5]["error"].toString().toStdString(),
              "cannot read '" + dir.path().toStdString() + "': Is a directory");

    // One file alone names no file, and answers as standard input would.
    const TRun alone = runTool({.arguments = {second}});
    EXPECT_EQ(alone.status, 0);
    const TRun piped = runTool({.input = "mode=bars base=20 lengths=8,8,8,8\n"});
    EXPECT_EQ(answersOf(alone.out).size(), 1u);
    EXPECT_FALSE(answersOf(alone.out)[0].contains("file"));
    QJsonObject a = answersOf(alone.out)[0];
    QJsonObject b = answersOf(piped.out)[0];
    a.remove("elapsed_us");
    b.remove("elapsed_us");
    EXPECT_EQ(a, b);
}

// Without the time two runs write the same bytes; the time is all that told them apart.
TEST(ToolOutput, NoTimeRunsAreAlikeByteForByte) {
    const std::string input = defaultChain + " forces=on info=on\n" +
                              "mode=bars base=15 lengths=2,2,16 forces=on\n" +
                              "base=15 lengths=2,2,16 loads=1,1 forces=on info=on\nbase=20\n";
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--no-time"}, std::vector<std::string>{"--no-time", "--csv"}}) {
        const TRun once = runTool({.arguments = arguments, .input = input});
        const TRun again = runTool({.arguments = arguments, .input = input});
        EXPECT_EQ(once.status, 1);
        EXPECT_FALSE(once.out.empty());
        EXPECT_EQ(once.out.find("elapsed_us"), std::string::npos);
        EXPECT_EQ(once.out, again.out);
    }
    const TRun timed = runTool({.input = input});
    EXPECT_NE(timed.out.find("\"elapsed_us\":"), std::string::npos);
}

// The panel picture shows no solve time without one: two runs draw it byte for byte alike.
TEST(ToolOutput, NoTimePanelsAreAlikeByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> pictures;
    for (const char *name : {"once.png", "again.png"}) {
        pictures.push_back(dir.filePath(QString::fromLatin1(name)).toStdString());
        const TRun run = runTool({.arguments = {"--no-time"},
                                  .input = defaultChain + " panel=" + pictures.back() + "\n"});
        EXPECT_EQ(run.status, 0) << run.out;
    }
    const std::string once = readAll(QString::fromStdString(pictures[0]));
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(once, readAll(QString::fromStdString(pictures[1])));
}

// A CSV run keeps no answer to write its header: a thousand long chains take about as much
// memory as their JSON lines, which are written as they come, from a file or from standard
// input. (A child's peak counts the test's own memory, which it starts as a copy of, so only
// what each run adds is compared; each answer kept would add some 230 KB.)
TEST(ToolOutput, CsvMemoryDoesNotGrowWithTheLines) {
    // Under the address sanitizer a program keeps what it frees for a while (its quarantine), so
    // its peak measures the sanitizer, not the program.
    if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "memory is measured without a sanitizer";
    std::string chain = "base=1000 lengths=1.1";
    for (int k = 1; k < 1000; ++k) chain += ",1.1";
    chain += " loads=1";
    for (int k = 2; k < 1000; ++k) chain += ",1";
    chain += " forces=on\n";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("many.txt")).toStdString();
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i) file.write(chain.data(), static_cast<qint64>(chain.size()));
    }
    struct TPeak {
        long kilobytes = 0;
        long rows = 0;
        std::string header;
    };
    const auto peakOf = [](const TChild &child) {
        const TRun run = runTool(child);
        EXPECT_EQ(run.status, 0);
        return TPeak{run.peakKilobytes, std::count(run.out.begin(), run.out.end(), '\n'),
                     run.out.substr(0, run.out.find('\n'))};
    };
    const TPeak json = peakOf({.arguments = {"--no-time", path}});
    const TPeak fromFile = peakOf({.arguments = {"--csv", "--no-time", path}});
    const TPeak piped = peakOf({.arguments = {"--csv", "--no-time"}, .inputPath = path});
    EXPECT_EQ(json.rows, 1000);
    for (const TPeak &csv : {fromFile, piped}) {
        EXPECT_EQ(csv.rows, 1001);
        EXPECT_EQ(csv.header, fromFile.header);
        EXPECT_LT(csv.kilobytes, json.kilobytes + 40000);
    }
}

// A file that starts with a UTF-8 byte order mark is read as the same file without it.
TEST(ToolInput, ByteOrderMarkIsSkipped) {
    const TRun plain = runTool({.arguments = {"--no-time"}, .input = defaultChain + "\n"});
    const TRun marked =
        runTool({.arguments = {"--no-time"}, .input = "\xEF\xBB\xBF" + defaultChain + "\n"});
    EXPECT_EQ(marked.status, 0) << marked.out;
    EXPECT_EQ(marked.out, plain.out);
    // Only at the start: further on it is a word like any other.
    const TRun later = runTool({.arguments = {"--no-time"},
                                .input = defaultChain + "\n\xEF\xBB\xBF" + defaultChain + "\n"});
    EXPECT_EQ(later.status, 1);
}

// CSV starts with its header, then a row a line, every record ending in CRLF.
TEST(ToolOutput, CsvHasOneHeaderAndARowALine) {
    const TRun run = runTool({.arguments = {"--csv", "-", "-"}, .input = defaultChain + "\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("line,file,mode,base,height,L1,L2,L3,W1,W2,solved,", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
    EXPECT_EQ(run.out.find("\r\n1,-,loads,20,0,10,10,10,1,1,true,14,"), run.out.find("\r\n"))
        << run.out;

    // A file named by an empty word is still a file: its row keeps the file column, empty, and
    // every row has the header's cells (no cell here holds a comma).
    const TRun unnamed = runTool({.arguments = {"--csv", "-", ""}, .input = defaultChain + "\n"});
    std::istringstream rows(unnamed.out);
    std::string header, row;
    ASSERT_TRUE(std::getline(rows, header));
    int count = 0;
    for (; std::getline(rows, row); ++count)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','),
                  std::count(header.begin(), header.end(), ','))
            << row;
    EXPECT_EQ(count, 2) << unnamed.out;
}

struct NoChainCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string input;
    /// What standard output begins with; the whole of it where empty.
    std::string out;
    std::string err;
};

// A FILE with nothing to answer is most likely the wrong one: a warning on standard error names
// it, the other FILEs are answered, and the run ends with status 0 and the CSV header alone or
// no JSON at all.
TEST(ToolInput, FileWithoutAChainLineIsAWarning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string empty = writeFile(dir, "empty.chain", "");
    const std::string notes = writeFile(dir, "notes.chain", "# sheet 1\n\n  \t\n   # to come\n");
    const std::string warned = "quenbry-solve: '" + empty + "': no chain line\n";
    const std::vector<NoChainCase> cases{
        {"empty, JSON", {empty}, "", "", warned},
        {"only comments, CSV",
         {"--csv", notes},
         "",
         "line,mode,base,height,solved,loops,elapsed_us,status,",
         "quenbry-solve: '" + notes + "': no chain line\n"},
        {"beside a file of chains",
         {"--csv", empty, "-"},
         defaultChain + "\n",
         "line,file,",
         warned},
        {"standard input named",
         {"-"},
         "# nothing\n",
         "",
         "quenbry-solve: standard input: no chain line\n"},
    };
    for (const NoChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = runTool({.arguments = c.arguments, .input = c.input});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        if (c.out.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    }
    const TRun both = runTool({.arguments = {"--csv", empty, "-"}, .input = defaultChain + "\n"});
    EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 2) << both.out;
}

// A line's error names the line in the words the tool writes, the CSV's error cell; the JSON
// keeps the number apart, under its own key.
TEST(ToolOutput, ErrorsNameTheirLine) {
    const std::string input = "# sheet 1\nbase=20 lenghts=10,10,10\n";
    const TRun json = runTool({.input = input});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out, "{\"error\":\"unknown key 'lenghts'\",\"line\":2}\n");
    const TRun csv = runTool({.arguments = {"--csv"}, .input = input});
    EXPECT_EQ(csv.status, 1);
    const std::string row = csv.out.substr(csv.out.find("\r\n") + 2);
    EXPECT_EQ(row.substr(0, 2), "2,");
    EXPECT_EQ(row.substr(row.rfind(',') + 1), "line 2: unknown key 'lenghts'\r\n");
}

TEST(ToolInput, ClosedOrEmptyInputIsNoWork) {
    for (const bool closed : {true, false}) {
        const TRun run = runTool({.closeInput = closed});
        EXPECT_EQ(run.status, 0) << closed;
        EXPECT_EQ(run.out, "") << closed;
        EXPECT_EQ(run.err, "") << closed;
    }
}

TEST(ToolInput, UnreadableInputIsStatusTwo) {
    const TRun run = runTool({.inputPath = "/"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quenbry-solve: cannot read standard input: Is a directory\n");
}

struct OutputCase {
    TOutput output;
    std::string reason;
};

// Each way an answer cannot be written ends the tool with its own reason, and no signal ends it
// silently first.
TEST(ToolOutput, FailedWriteIsOneMessageAndStatusTwo) {
    const std::vector<OutputCase> cases{{TOutput::full, "No space left on device"},
                                        {TOutput::closed, "Bad file descriptor"},
                                        {TOutput::brokenPipe, "Broken pipe"}};
    for (const OutputCase &c : cases) {
        const TRun run =
            runTool({.input = defaultChain + "\n" + defaultChain + "\n", .output = c.output});
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_EQ(run.err, "quenbry-solve: cannot write to standard output: " + c.reason + "\n");
    }
    const TRun help = runTool({.arguments = {"--help"}, .output = TOutput::full});
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.err,
              "quenbry-solve: cannot write to standard output: No space left on device\n");
}

/// Limit on the size of any file the child writes: a diagram as PNG fits, a panel as BMP
/// (uncompressed, about 480 kB) does not, and neither does a diagram as BMP.
constexpr rlim_t fileLimitBytes = 64 * 1024;

// A disk that fills up while a picture is written: the line is an error, and neither the
// picture nor its temporary file is left, nor a picture of the same line written before it.
TEST(ToolOutput, FileSizeLimitLeavesNoPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string big = dir.filePath("big.bmp").toStdString();
    const std::string small = dir.filePath("small chain.png").toStdString();
    const TRun run =
        runTool({.input = defaultChain + "\n" + defaultChain + " diagram=" + big + "\n" +
                          defaultChain + " diagram=\"" + small + "\" panel=" + big + "\n",
                 .fileLimit = fileLimitBytes});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    const std::vector<QJsonObject> answers = answersOf(run.out);
    ASSERT_EQ(answers.size(), 3u) << run.out;
    EXPECT_TRUE(answers[0]["solved"].toBool());
    EXPECT_EQ(answers[1]["error"].toString().toStdString(),
              "cannot write diagram to '" + big + "': File too large");
    EXPECT_EQ(answers[2]["error"].toString().toStdString(),
              "cannot write panel to '" + big + "': File too large");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

/// The keys answers gained after the recording: the chain's height, the statement by positions,
/// its units, the catenary, and what the true equilibrium tells of its shape and forces.
const QStringList addedKeys{"height", "positions", "depth", "sag",     "H",
                            "tmax",   "length",    "units", "catenary"};
const QStringList addedEquilibriumKeys{"member_angles", "total_length",   "sags",
                                       "depths",        "tmax",           "tmax_member",
                                       "reactions",     "reaction_angles"};

/// answer as it was recorded: without the keys added since, written as the tool writes it.
QByteArray withoutAddedKeys(QJsonObject answer) {
    for (const QString &key : addedKeys) answer.remove(key);
    if (answer.contains("equilibrium")) {
        QJsonObject eq = answer["equilibrium"].toObject();
        for (const QString &key : addedEquilibriumKeys) eq.remove(key);
        answer.insert("equilibrium", eq);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Chains of three and four segments on level supports, answered by an earlier version of the
// tool: every key that version wrote has the same value today, to the last digit, so that answer
// keys made then still hold. Only keys added since may differ; the recorded text itself is what
// the answer without them must read. The recorded answers are kept plain, not compressed: git
// compresses them in its store anyway, a changed answer shows in a diff, and reading them needs
// nothing more.
TEST(ToolOutput, RecordedAnswersKeepEveryValue) {
    ASSERT_FALSE(recordedPath.empty()) << "the recorded folder is the second argument";
    const std::string recorded = readAll(QString::fromStdString(recordedPath + "/out.jsonl"));
    const TRun run =
        runTool({.arguments = {"--no-time"}, .inputPath = recordedPath + "/lines.txt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const QList<QByteArray> then = QByteArray::fromStdString(recorded).split('\n');
    const QList<QByteArray> now = QByteArray::fromStdString(run.out).split('\n');
    ASSERT_EQ(now.size(), then.size());
    ASSERT_GT(then.size(), 3000);
    int differ = 0;
    for (qsizetype i = 0; i < then.size() && differ < 5; ++i) {
        if (then[i].isEmpty() && now[i].isEmpty()) continue;
        const QJsonObject answer = QJsonDocument::fromJson(now[i]).object();
        // The tool writes its own JSON: the bytes Qt would write for the same answer.
        EXPECT_EQ(now[i], QJsonDocument(answer).toJson(QJsonDocument::Compact)) << i + 1;
        const QByteArray old = withoutAddedKeys(answer);
        if (old == then[i]) continue;
        ++differ;
        ADD_FAILURE() << "answer " << i + 1 << " was\n"
                      << then[i].toStdString() << "\nand is now, without the added keys,\n"
                      << old.toStdString();
    }
}

}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) toolPath = argv[1];
    if (argc > 2) recordedPath = argv[2];
    return RUN_ALL_TESTS();
}
