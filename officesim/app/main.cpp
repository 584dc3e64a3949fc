// officesim: the office web service, Centrex host and telephone line on loopback, for the
// client to run against without a real office.
#include "officesim/server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>

// Parses the command line into Options, starts the Server, writes the line address file and prints
// the bound ports, then runs the Qt event loop until the process is stopped.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("officesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in office service for Tandrivox"));
    parser.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("SQLite file"),
                                   QStringLiteral("path"));
    // The certificate folder defaults to whatever the Server reports as its default.
    const QCommandLineOption certOpt(QStringLiteral("certs"), QStringLiteral("certificate folder"),
                                     QStringLiteral("dir"), officesim::Server::defaultCertDir());
    const QCommandLineOption httpOpt(QStringLiteral("http-port"), QStringLiteral("HTTP port"),
                                     QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption httpsOpt(QStringLiteral("https-port"), QStringLiteral("HTTPS port"),
                                      QStringLiteral("port"), QStringLiteral("18443"));
    const QCommandLineOption lineOpt(QStringLiteral("line-port"), QStringLiteral("line port"),
                                     QStringLiteral("port"), QStringLiteral("18090"));
    const QCommandLineOption customersOpt(QStringLiteral("customers"),
                                          QStringLiteral("demo customers on first start"),
                                          QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption emptyOpt(QStringLiteral("empty"),
                                      QStringLiteral("start without the demo office"));
    // Our IMS library reads the line's address from this file beside it.
    const QCommandLineOption lineFileOpt(QStringLiteral("line-file"),
                                         QStringLiteral("where to write the line's host:port"),
                                         QStringLiteral("path"),
                                         QDir(QCoreApplication::applicationDirPath())
                                             .filePath(QStringLiteral("SKB_OpenAPI_IMS.line")));
    parser.addOptions(
        {dbOpt, certOpt, httpOpt, httpsOpt, lineOpt, customersOpt, emptyOpt, lineFileOpt});
    parser.process(app);

    officesim::Options options;
    // Beside the program when it runs from the build's folder; the installed officesim (in the
    // package's own folder "<prefix>/lib/tandrivox-officesim") keeps its database in the user's
    // data folder, as does one in a folder it cannot write.
    QString dataDir = QCoreApplication::applicationDirPath();
    // The database goes to the per-user application data folder when the program's folder is not
    // writable or carries the installed package folder's name; mkpath creates that folder if it is
    // missing. An explicit --db overrides both.
    if (!QFileInfo(dataDir).isWritable() ||
        QDir(dataDir).dirName() == QLatin1String("tandrivox-officesim")) {
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dataDir);
    }
    options.dbPath = parser.isSet(dbOpt) ? parser.value(dbOpt)
                                         : QDir(dataDir).filePath(QStringLiteral("officesim.db"));
    options.certDir = parser.value(certOpt);
    // toUShort and toInt give 0 for text that is not a number, and toUShort also gives 0 for a
    // value beyond 65535.
    options.httpPort = parser.value(httpOpt).toUShort();
    options.httpsPort = parser.value(httpsOpt).toUShort();
    options.linePort = parser.value(lineOpt).toUShort();
    options.customers = parser.value(customersOpt).toInt();
    // --empty turns the demo office off.
    options.demo = !parser.isSet(emptyOpt);

    officesim::Server server;
    QString error;
    // On failure the error text goes to stderr and the process exits with status 1 before any file
    // is written.
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "officesim: %s\n", qPrintable(error));
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // does not see a half-written host:port. If the file cannot be opened, it is skipped without
    // an error.
    QSaveFile lineFile(parser.value(lineFileOpt));
    if (lineFile.open(QIODevice::WriteOnly)) {
        lineFile.write(QStringLiteral("%1:%2\n")
                           .arg(options.address.toString())
                           .arg(server.linePort())
                           .toLatin1());
        lineFile.commit();
    }
    // The ports printed are the ones the server reports after start, not the option values.
    std::printf("officesim: http://127.0.0.1:%u https://127.0.0.1:%u line 127.0.0.1:%u db %s\n",
                server.httpPort(), server.httpsPort(), server.linePort(),
                qPrintable(options.dbPath));
    // Flushed at once because stdout to a pipe is fully buffered, so a process waiting for this
    // line would otherwise not see it.
    std::fflush(stdout);
    return app.exec();
}
