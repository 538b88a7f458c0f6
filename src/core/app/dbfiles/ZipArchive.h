#pragma once

#include <QString>
#include <QStringList>

struct zip;

namespace tess {

// A ZIP archive opened with libzip. Changes are written when commit() is
// called: libzip writes a new file beside the archive and renames it over
// the old one, so a failed or abandoned update leaves the old archive as
// it was.
class ZipArchive
{
public:
    enum class Mode { Read, CreateOrUpdate };

    ZipArchive(const QString &path, Mode mode);
    ~ZipArchive(); // discards uncommitted changes
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }

    QStringList entryNames() const;
    // Adds the file as entry `entryName` (deflated); an entry of that name
    // is replaced, other entries stay. The file is read at commit().
    bool addFile(const QString &filePath, const QString &entryName);
    bool commit();

    // Size of an entry once extracted, or -1.
    qint64 entrySize(int index) const;
    // Writes the contents of entry `index` to a new file `targetPath`
    // (created, never followed through a link), checking its CRC.
    bool extractEntry(int index, const QString &targetPath);

private:
    void setError(const QString &what);

    zip *m_zip = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace tess
