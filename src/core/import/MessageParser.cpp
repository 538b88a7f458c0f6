/*
 * Parses one raw message with GMime into an ImportedMessage. parse wraps the bytes in a memory
 * stream and parser, each held by a GRef so every GObject reference is dropped on return; it reads
 * the headers, flattens From, To and Reply-To into mailboxes and lets collectParts pick the body
 * texts and attachments. GMime is initialised on first use.
 */
#include "MessageParser.h"

#include <QRegularExpression>

// glib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <mutex>

namespace tess::MessageParser {

namespace {

void initOnce()
{
    static std::once_flag once;
    // call_once keeps concurrent first calls from initialising GMime twice.
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <typename T>
struct GRef {
    T *p = nullptr;
    explicit GRef(T *ptr) : p(ptr) {}
    ~GRef()
    {
        if (p)
            g_object_unref(p);
    }
    // Not copyable, so no reference is released twice.
    GRef(const GRef &) = delete;
    GRef &operator=(const GRef &) = delete;
};

QString fromUtf8(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

// For strings handed over by GMime: copied, then freed. fromUtf8 alone serves strings GMime keeps.
QString takeUtf8(char *text)
{
    const QString s = fromUtf8(text);
    g_free(text);
    return s;
}

struct Mailbox {
    QString name;
    QString address;
};

QVector<Mailbox> mailboxes(InternetAddressList *list)
{
    QVector<Mailbox> out;
    if (!list)
        return out;
    // A null list gives none; group members take the group's place recursively, and other address
    // kinds are left out.
    const int n = internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress *a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            out.append({fromUtf8(internet_address_get_name(a)),
                        fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)))});
        } else if (INTERNET_ADDRESS_IS_GROUP(a)) {
            out += mailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
        }
    }
    return out;
}

// "\"Name\" <address>", or the address alone: the name stands in quotes so
// that the name parser takes it and never the address.
QString displayForm(const Mailbox &m)
{
    QString name = m.name.trimmed();
    // Quotes in the name are dropped so the quoted form stays balanced: Ann "A" Lee becomes "Ann A
    // Lee" in quotes before the address in angle brackets.
    name.remove(QLatin1Char('"'));
    if (name.isEmpty())
        return m.address;
    if (m.address.isEmpty())
        return QLatin1Char('"') + name + QLatin1Char('"');
    return QLatin1Char('"') + name + QStringLiteral("\" <") + m.address + QLatin1Char('>');
}

QString displayForms(const QVector<Mailbox> &list)
{
    QStringList parts;
    for (const Mailbox &m : list)
        parts << displayForm(m);
    return parts.join(QStringLiteral(", "));
}

QByteArray partContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GRef<GMimeStream> mem(g_mime_stream_mem_new());
    // The decoded content goes into a memory stream; its bytes are copied into the QByteArray
    // before the stream is released.
    g_mime_data_wrapper_write_to_stream(content, mem.p);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.p));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

// The text of an HTML body, for messages that have no plain part: tags
// dropped, line breaks kept, the common entities read. Needs no GUI, so
// the command line imports the same way.
QString plainTextOf(const QString &html)
{
    QString t = html;
    // Script and style blocks go with their content first, and break-like tags become newlines
    // before all remaining tags are stripped, so line structure survives.
    t.remove(QRegularExpression(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    t.replace(QRegularExpression(QStringLiteral("<br\\s*/?>|</p>|</div>|</tr>"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("\n"));
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    static const QPair<const char *, const char *> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    // &amp; comes last, so "&amp;lt;" yields "&lt;" and not "<".
    for (const auto &e : entities)
        t.replace(QString::fromLatin1(e.first), QString::fromLatin1(e.second), Qt::CaseInsensitive);
    return t.trimmed();
}

void collectParts(GMimeMessage *message, ImportedMessage &out)
{
    GMimePartIter *iter = g_mime_part_iter_new(GMIME_OBJECT(message));
    if (!iter)
        return;
    QString plain;
    do {
        GMimeObject *current = g_mime_part_iter_get_current(iter);
        // In a do-while, continue jumps to the condition, so skipped parts still advance the
        // iterator.
        if (!current || !GMIME_IS_PART(current))
            continue;
        GMimePart *part = GMIME_PART(current);
        GMimeContentType *type = g_mime_object_get_content_type(current);
        const bool isText = type && g_mime_content_type_is_type(type, "text", "*");
        const char *fileName = g_mime_part_get_filename(part);
        // Inline text parts without a file name give the body: the first HTML part and the first
        // other text part are kept, later ones dropped. Every other leaf part, text with a file
        // name included, becomes an attachment whose name may be empty.
        if (!g_mime_part_is_attachment(part) && !fileName && isText && GMIME_IS_TEXT_PART(current)) {
            const QString text = takeUtf8(g_mime_text_part_get_text(GMIME_TEXT_PART(current)));
            if (g_mime_content_type_is_type(type, "text", "html")) {
                if (out.htmlBody.isEmpty())
                    out.htmlBody = text;
            } else if (plain.isEmpty()) {
                plain = text;
            }
            continue;
        }
        out.attachments.append({fromUtf8(fileName), partContent(part)});
    } while (g_mime_part_iter_next(iter));
    g_mime_part_iter_free(iter);
    // The plain part wins; HTML is converted only when there is no plain text, and with neither
    // the body is empty.
    out.body = !plain.isEmpty() || out.htmlBody.isEmpty() ? plain
                                                           : plainTextOf(out.htmlBody);
}

QDateTime wallClock(GDateTime *date)
{
    if (!date)
        return {};
    // The fields are taken as the GDateTime holds them, with no time zone conversion, so the
    // result carries no offset.
    return QDateTime(QDate(g_date_time_get_year(date), g_date_time_get_month(date), g_date_time_get_day_of_month(date)),
                     QTime(g_date_time_get_hour(date), g_date_time_get_minute(date), g_date_time_get_second(date)));
}

} // namespace

std::optional<ImportedMessage> parse(const QByteArray &raw, QString *error)
{
    initOnce();
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.p));
    GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.p, nullptr));
    GMimeHeaderList *headers = message.p ? g_mime_object_get_header_list(GMIME_OBJECT(message.p)) : nullptr;
    // With no header at all the bytes are not treated as mail; error, when given, says why.
    if (!headers || g_mime_header_list_get_count(headers) == 0) {
        if (error)
            *error = QStringLiteral("not an e-mail message (no header found)");
        return std::nullopt;
    }
    ImportedMessage m;
    m.subject = fromUtf8(g_mime_message_get_subject(message.p)).trimmed();
    const QVector<Mailbox> from = mailboxes(g_mime_message_get_from(message.p));
    m.fromText = displayForms(from);
    // Only the first address of each list becomes the address field; all of them go into the
    // display text.
    m.fromAddress = from.isEmpty() ? QString() : from.first().address;
    const QVector<Mailbox> to = mailboxes(g_mime_message_get_to(message.p));
    m.toText = displayForms(to);
    m.toAddress = to.isEmpty() ? QString() : to.first().address;
    const QVector<Mailbox> replyTo = mailboxes(g_mime_message_get_reply_to(message.p));
    m.replyTo = replyTo.isEmpty() ? QString() : replyTo.first().address;
    m.dateText = fromUtf8(g_mime_object_get_header(GMIME_OBJECT(message.p), "Date")).trimmed();
    m.date = wallClock(g_mime_message_get_date(message.p));
    m.messageId = fromUtf8(g_mime_message_get_message_id(message.p)).trimmed();
    m.organization = fromUtf8(g_mime_object_get_header(GMIME_OBJECT(message.p), "Organization")).trimmed();
    collectParts(message.p, m);
    return m;
}

} // namespace tess::MessageParser
