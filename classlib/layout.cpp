// SPDX-License-Identifier: MIT
#include <velmo/layout.h>
#include <velmo/sysutils.h>

#include <QFile>
#include <cctype>

namespace velmo {

// Reads a layout text from the program's Qt resources, looked up in upper case: "MainForm" opens
// ":/layouts/MAINFORM". A resource that does not open throws EResNotFound with the name as the
// caller spelled it.
std::string LoadLayoutResource(std::string_view displayName) {
    std::string upper(displayName);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(upper));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(FormatMessage("Resource %s not found", {displayName}));
    QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

}  // namespace velmo
