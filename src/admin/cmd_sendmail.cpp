/*
 * Implements the admin command "send-mail". QCommandLineParser reads the options, which are
 * applied to a tess::SmtpClient whose settings are marked not writable. A password is read when
 * SMTP or POP login is requested, and then Send is called once. Failure text arrives through the
 * SendFailed signal and is collected for the final message, while Status messages are echoed only
 * with --verbose. Exit status is 2 for usage errors and 1 for an unreadable body file or a failed
 * send.
 */
#include "AdminCommand.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/mail/SmtpClient.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

// Sends one message with the program's own SMTP client, so that an
// administrator can check the mail settings from a terminal. Stored
// settings are the defaults; options override them without being saved.
namespace {

// Echo is switched off only when standard input is a terminal, and the saved settings are restored
// after the read; piped input is read as it comes. The prompt and the closing newline go to
// stderr, so stdout carries only the result.
QString readPasswordLine()
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    int c;
    // Reading stops at a newline or at end of input, so an immediate end of input gives an empty
    // password.
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    // A trailing carriage return is dropped, so a line ending in CR LF yields the same password as
    // one ending in LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// Turns a comma list into a semicolon list and drops empty pieces; for example, "a@x,,b@y" becomes
// "a@x;b@y".
QString semicolonList(const QString &commaList)
{
    return commaList.split(u',', Qt::SkipEmptyParts).join(u';');
}

int sendMail(const QStringList &args)
{
    QTextStream err(stderr);
    QCommandLineParser p;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("SMTP server"), QStringLiteral("HOST"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("SMTP port"), QStringLiteral("N"));
    const QCommandLineOption tls(QStringLiteral("tls"), QStringLiteral("none, starttls or implicit"), QStringLiteral("MODE"));
    const QCommandLineOption cafile(QStringLiteral("cafile"), QStringLiteral("PEM certificates to trust"), QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("log in with AUTH LOGIN"), QStringLiteral("NAME"));
    const QCommandLineOption pop3(QStringLiteral("pop3"), QStringLiteral("POP before SMTP"), QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("sender"), QStringLiteral("ADDR"));
    const QCommandLineOption fromName(QStringLiteral("from-name"), QStringLiteral("sender's name"), QStringLiteral("TEXT"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("recipients"), QStringLiteral("ADDR,..."));
    const QCommandLineOption cc(QStringLiteral("cc"), QStringLiteral("copy recipients"), QStringLiteral("ADDR,..."));
    const QCommandLineOption bcc(QStringLiteral("bcc"), QStringLiteral("blind copy recipients"), QStringLiteral("ADDR,..."));
    const QCommandLineOption subject(QStringLiteral("subject"), QStringLiteral("subject"), QStringLiteral("TEXT"));
    const QCommandLineOption bodyFile(QStringLiteral("body-file"), QStringLiteral("message text (UTF-8)"), QStringLiteral("FILE"));
    const QCommandLineOption html(QStringLiteral("html"), QStringLiteral("the text is HTML"));
    const QCommandLineOption uuencode(QStringLiteral("uuencode"), QStringLiteral("plain text with uuencoded attachments"));
    const QCommandLineOption attach(QStringLiteral("attach"), QStringLiteral("attach a file"), QStringLiteral("FILE"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("connect time-out in seconds"), QStringLiteral("S"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("print the progress"));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("program folder"), QStringLiteral("DIR"));
    p.addOptions({server, port, tls, cafile, user, pop3, from, fromName, to, cc, bcc, subject, bodyFile, html, uuencode,
                  attach, timeout, verbose, home});
    // The parser treats the first element as the program name, so "send-mail" is put in front and
    // every real argument is parsed as an option.
    if (!p.parse(QStringList{QStringLiteral("send-mail")} + args)) {
        err << "tessarine-admin send-mail: " << p.errorText() << '\n';
        return 2;
    }
    // Positional arguments are refused, and --from, --to and --subject must all be present.
    if (!p.positionalArguments().isEmpty() || !p.isSet(from) || !p.isSet(to) || !p.isSet(subject)) {
        err << "usage: tessarine-admin send-mail --server HOST [--port N] [--tls none|starttls|implicit] [--cafile FILE]\n"
               "         [--user NAME] [--pop3 HOST[:PORT]] --from ADDR --to ADDR[,ADDR...] [--cc ...] [--bcc ...]\n"
               "         --subject TEXT [--body-file FILE] [--html] [--uuencode] [--attach FILE]...\n";
        return 2;
    }
    if (p.isSet(home))
        tess::ProgramFolder::setPath(p.value(home));

    tess::SmtpClient mail;
    mail.setSettingsWritable(false);
    if (p.isSet(verbose))
        QObject::connect(&mail, &tess::SmtpClient::Status, [&err](const QString &s) { err << s << '\n' << Qt::flush; });
    QString failure;
    // Every failure message is appended, and the combined text is trimmed when printed.
    QObject::connect(&mail, &tess::SmtpClient::SendFailed, [&failure](const QString &e) { failure += e; });

    if (p.isSet(tls)) {
        // The mode is lower-cased first, so "STARTTLS" is accepted as well.
        const QString mode = p.value(tls).toLower();
        if (mode == u"none")
            mail.setTls(tess::SmtpClient::TlsMode::None);
        else if (mode == u"starttls")
            mail.setTls(tess::SmtpClient::TlsMode::StartTls);
        else if (mode == u"implicit")
            mail.setTls(tess::SmtpClient::TlsMode::Implicit);
        else {
            err << "tessarine-admin send-mail: --tls takes none, starttls or implicit\n";
            return 2;
        }
    }
    if (p.isSet(cafile))
        mail.setCAFile(p.value(cafile));
    if (p.isSet(server))
        mail.setSMTPHost(p.value(server));
    // An explicit --port wins. Otherwise, --tls implicit sets port 465, and any other case leaves
    // the client's port unchanged. A value that is not a number converts to 0.
    if (p.isSet(port))
        mail.setSMTPPort(p.value(port).toInt());
    else if (p.isSet(tls) && mail.Tls() == tess::SmtpClient::TlsMode::Implicit)
        mail.setSMTPPort(465);
    if (p.isSet(timeout))
        mail.setConnectTimeout(p.value(timeout).toInt());
    if (p.isSet(user)) {
        mail.setUseAuthentication(true);
        mail.setUserName(p.value(user));
    }
    if (p.isSet(pop3)) {
        QString host = p.value(pop3);
        // The last colon splits the host from the port, so "pop.host:110" gives port 110. A colon
        // at index 0, or no colon at all, keeps the whole value as the host and leaves the POP3
        // port as it was.
        const int colon = host.lastIndexOf(u':');
        if (colon > 0) {
            mail.setPOP3Port(host.mid(colon + 1).toInt());
            host.truncate(colon);
        }
        mail.setPOP3Host(host);
        mail.setUsePopAuthentication(true);
    }
    // A single password serves both SMTP and POP login. With --pop3 but no --user, a warning is
    // printed and the password is still read.
    if (p.isSet(user) || p.isSet(pop3)) {
        if (p.isSet(pop3) && !p.isSet(user))
            err << "tessarine-admin send-mail: --pop3 needs --user\n";
        mail.setPassword(readPasswordLine());
    }
    mail.setFrom(p.value(from));
    if (p.isSet(fromName))
        mail.setFromDisplayName(p.value(fromName));
    // When --cc or --bcc is absent, its value is empty, so an empty list is set.
    mail.setRecipient(semicolonList(p.value(to)));
    mail.setCcRecipient(semicolonList(p.value(cc)));
    mail.setBccRecipient(semicolonList(p.value(bcc)));
    mail.setSubject(p.value(subject));
    if (p.isSet(bodyFile)) {
        QFile f(p.value(bodyFile));
        if (!f.open(QIODevice::ReadOnly)) {
            err << "tessarine-admin send-mail: " << f.fileName() << ": " << f.errorString() << '\n';
            return 1;
        }
        // The body is decoded as UTF-8. Without --body-file no message text is set.
        mail.setMessage(QString::fromUtf8(f.readAll()));
    }
    mail.setAsHTML(p.isSet(html));
    if (p.isSet(uuencode))
        mail.setEncodeType(1);
    // All --attach values are joined with the client's own Delimiter() into one attachment string.
    if (p.isSet(attach))
        mail.setAttachment(p.values(attach).join(mail.Delimiter()));

    // When Send fails, the text collected from SendFailed is printed.
    if (!mail.Send()) {
        err << "tessarine-admin send-mail: " << failure.trimmed() << '\n';
        return 1;
    }
    QTextStream(stdout) << "sent\n";
    return 0;
}

} // namespace

static const AdminCommand sendMailCommand(
    QStringLiteral("send-mail"),
    QStringLiteral("send-mail --server HOST --from ADDR --to ADDR[,...] --subject TEXT [...]   send one message"),
    sendMail);
