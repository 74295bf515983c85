#include "exchange/mergejob.h"

#include <sys/stat.h>

#include <ostream>

#include "catalogue/merge/catalogue_merge.h"
#include "catalogue/merge/conflictrecord.h"
#include "catalogue/merge/mergebase.h"
#include "platform/error.h"
#include "platform/files/filebytes.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"

namespace mirel {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int mergeFiles(const MergeFiles& m, const std::string& catalogue, std::ostream& err) {
    try {
        const FileBytes base = FileBytes::read(m.base);
        const FileBytes oursFile = FileBytes::read(m.ours);
        const std::string_view ours = oursFile.view();
        const FileBytes theirs = FileBytes::read(m.theirs);
        MergeOptions options;
        options.allowLargeRemoval = m.yes;
        const MergeResult r = mergeCatalogues(base.view(), ours, theirs.view(), options);
        for (const std::string& line : describeMerge(r.report, m.theirs)) err << line << '\n';
        if (r.report.stopped)
            throw Error("Nothing was written to " + m.ours + "; add -yes to merge all the same");
        const bool isCatalogue = !catalogue.empty() && sameFile(m.ours, catalogue);
        if (isCatalogue) {
            replaceKeepingBackup(m.ours, m.ours + ".bak", true,
                                 [&r](FileSink& sink) { sink.buffer += r.merged; });
            try {
                MergeBase(catalogue).recordWritten(r.merged);
            } catch (const Error&) {
                // The window's next merge then keeps both sides: nothing is lost.
            }
        } else if (r.merged != ours) {
            replaceFile(m.ours, r.merged);
        }
        const std::string record = conflictRecordPath(m.path.empty() ? m.ours : m.path);
        if (appendConflictRecord(record, m.theirs, r.report)) {
            err << "What was not taken is kept in " << record << '\n';
            return 3;
        }
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace mirel
