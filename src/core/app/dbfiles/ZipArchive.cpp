/*
 * Wraps a libzip archive handle. It opens the archive for reading or for create-or-update, lists
 * entry names, adds a file as a deflated entry and extracts an entry to a new file. Changes are
 * written only by commit(), which closes the handle. If an archive is destroyed without commit,
 * its handle is discarded and nothing is written. Each failure stores a text starting with the
 * path, read through errorString().
 */
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace tess {

namespace {

QString libzipErrorText(int code)
{
    // Turns an open error code into libzip's text; the error struct needs zip_error_fini
    // afterwards.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

} // namespace

ZipArchive::ZipArchive(const QString &path, Mode mode) : m_path(path)
{
    int code = 0;
    // ZIP_CREATE without truncation opens an existing archive for update or starts a new one, so
    // existing entries are kept.
    const int flags = mode == Mode::Read ? ZIP_RDONLY : ZIP_CREATE;
    m_zip = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!m_zip)
        m_error = path + QStringLiteral(": ") + libzipErrorText(code);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipArchive::setError(const QString &what)
{
    m_error = what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(m_zip));
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    if (!m_zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // A name that cannot be read becomes an empty text, so list positions still match entry
        // indexes.
        names << (name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

bool ZipArchive::addFile(const QString &filePath, const QString &entryName)
{
    if (!m_zip)
        return false;
    // Offset 0 and length -1 take the whole file; libzip reads it only at commit(), so the file
    // must still exist then.
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source) {
        setError(filePath);
        return false;
    }
    const QByteArray name = entryName.toUtf8();
    // OVERWRITE replaces an entry of the same name instead of failing.
    const zip_int64_t index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The source is freed here only because the add failed; once added, the archive owns it.
        zip_source_free(source);
        setError(entryName);
        return false;
    }
    // On failure here the entry stays added; only the error is returned.
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
        setError(entryName);
        return false;
    }
    // A file's modification time, not the moment of packing, dates the entry.
    zip_file_set_mtime(m_zip, zip_uint64_t(index), time_t(QFileInfo(filePath).lastModified().toSecsSinceEpoch()), 0);
    return true;
}

bool ZipArchive::commit()
{
    if (!m_zip)
        return false;
    // On failure zip_close keeps the handle open, so the destructor still discards it.
    if (zip_close(m_zip) != 0) {
        setError(m_path);
        return false;
    }
    // Cleared so the destructor does not touch the freed handle, and later calls return false.
    m_zip = nullptr;
    return true;
}

qint64 ZipArchive::entrySize(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // Gives -1 when the archive is closed, the index is absent or the size is unknown; st.size is
    // the uncompressed size.
    if (!m_zip || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

bool ZipArchive::extractEntry(int index, const QString &targetPath)
{
    if (!m_zip)
        return false;
    // The closer releases the entry handle on every return path.
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(m_zip, zip_uint64_t(index), 0));
    if (!in) {
        setError(m_path);
        return false;
    }
    QFile out(targetPath);
    // NewOnly: never write through something that already sits at the path.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = targetPath + QStringLiteral(": ") + out.errorString();
        return false;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        // zip_fread reports a CRC mismatch as an error at the end of the data.
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            m_error = m_path + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(in.get()));
            // Removes the partly written file, so a failed extraction leaves nothing at the target
            // path.
            out.remove();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            m_error = targetPath + QStringLiteral(": ") + out.errorString();
            out.remove();
            return false;
        }
    }
    // Flushing reports a write error from buffered data before success is returned; the file
    // closes when `out` goes out of scope.
    if (!out.flush()) {
        m_error = targetPath + QStringLiteral(": ") + out.errorString();
        out.remove();
        return false;
    }
    return true;
}

} // namespace tess
