#include "ui/session/suppliedfiles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/folder/progfolder.h"
#include "platform/folder/supplied.h"

namespace mirel {

std::vector<std::string> supplyBuiltInFiles(const std::string& folder) {
    std::vector<SuppliedFile> files;
    QDirIterator it(QStringLiteral(":/supplied"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        const std::string name = QFileInfo(f.fileName()).fileName().toStdString();
        files.push_back({name, bytes.toStdString(), refreshedAfterUpgrade(name)});
    }
    return supplyFiles(folder, files);
}

}  // namespace mirel
