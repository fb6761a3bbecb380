#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <map>

namespace norvast::office {

// An Office Open XML package (a zip) held in memory, read through libzip. Parts are named as
// the zip names its members ("xl/vbaProject.bin", "[Content_Types].xml").
class OoxmlPackage {
public:
    // Throws norvast::Exception when the bytes are not a zip libzip can read.
    static OoxmlPackage parse(QByteArrayView bytes);

    QStringList partNames() const { return names_; }  // in the zip's order
    bool hasPart(const QString& name) const;
    QByteArray part(const QString& name) const;  // throws when there is no such part

    // The package with the parts in `replaced` given new contents (deflated, in their place)
    // and the parts in `removed` left out. Every other member is copied as it is: the same
    // compressed bytes, names and order. The zip is written in memory, never to a file.
    QByteArray rewritten(const std::map<QString, QByteArray>& replaced,
                         const QStringList& removed = {}) const;

private:
    QByteArray bytes_;
    QStringList names_;
};

}  // namespace norvast::office
