#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The version information a file carries: on Windows its VS_VERSIONINFO resource, elsewhere the
// same block embedded in the file's bytes.
class VersionResource
{
public:
    // Throws SystemError when the file cannot be read or carries no version information.
    explicit VersionResource(const QString &fileName);

    // The value at subBlock, as VerQueryValue finds it (see QueryVersionValue()); nullopt when
    // missing. The view lives as long as this object.
    std::optional<QByteArrayView> value(QStringView subBlock) const &;
    std::optional<QByteArrayView> value(QStringView subBlock) const && = delete;

    const QString &fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QByteArray m_block;
};
