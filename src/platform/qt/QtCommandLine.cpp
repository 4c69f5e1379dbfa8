/*
 * Answers --help and --version before any application object exists. It feeds the arguments to a
 * QCommandLineParser that knows only those two options, and writes through Print to standard
 * output or standard error. A run with no arguments returns nothing at once. A parse failure or
 * any positional argument prints a reason and the usage line, and returns 2.
 */
#include "QtCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace mirelo::platform::qt {

namespace {

void Print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString UsageLine(const QString &program) { return QStringLiteral("Usage: %1 [--help] [--version]\n").arg(program); }

QString HelpText(const QString &program) {
    return UsageLine(program) + QStringLiteral("Mirelo, a concentration game: find the pairs of hidden pictures "
                                               "against the clock.\n"
                                               "Right-click the board for the menu, press F2 to start a game.\n"
                                               "\n"
                                               "Options:\n"
                                               "  -h, --help     Show this help and exit.\n"
                                               "  -v, --version  Show the version and exit.\n");
}

// The first argument the game does not take, as the user wrote it.
QString Refused(const QCommandLineParser &parser) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString &name = unknown.constFirst();
        // A one-letter name came as a short option, so it is shown as "-x"; longer names are shown
        // as "--name".
        return QStringLiteral("unknown option '%1%2'").arg(name.size() == 1 ? "-" : "--", name);
    }
    // Reached only when some positional argument exists, so constFirst has an element.
    return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only the program's own name: nothing to parse, and the game starts.
    if (arguments.size() <= 1) return std::nullopt;

    const QString program = QFileInfo(arguments.constFirst()).fileName();
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    QCommandLineParser parser;
    parser.addOptions({help, version});

    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        // Unknown options and stray arguments are named by Refused; any other failure, such as a
        // value given to a flag, keeps the parser's own wording.
        const QString reason = parser.unknownOptionNames().isEmpty() && parser.positionalArguments().isEmpty()
                                   ? parser.errorText()
                                   : Refused(parser);
        Print(stderr, program + QStringLiteral(": ") + reason + u'\n' + UsageLine(program));
        return 2;
    }
    // Help is checked first, so "-h -v" prints only the help.
    if (parser.isSet(help)) {
        Print(stdout, HelpText(program));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("mirelo %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt; // only "--": nothing asked
}

} // namespace mirelo::platform::qt
