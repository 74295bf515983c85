#include "ui/sync/syncreport.h"

#include <QStringList>

#include "ui/mergetext.h"
#include "ui/messages.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

QString namesText(const std::vector<std::string>& names) {
    QStringList out;
    for (const std::string& n : names) out << pathToQ(n);
    return out.join(QStringLiteral(", "));
}

void addMerges(QStringList& lines, const std::vector<std::pair<std::string, MergeReport>>& merges) {
    for (const auto& [name, report] : merges) {
        if (report.theirsCut) lines << msg(Msg::SyncCutAtNul, pathToQ(name));
        if (!report.conflicts.empty())
            lines << msgCount(Msg::SyncConflicts, report.conflicts.size(), pathToQ(name));
    }
}

}  // namespace

QString syncReportText(const SyncPlan& plan, const LandResult& landed) {
    QString what = mergeSummaryText(plan.cameIn);
    if (what.isEmpty()) what = msg(Msg::SyncNothingNew);
    bool withoutBase = false;
    for (const auto& [name, report] : plan.mergeReports)
        withoutBase = withoutBase || report.unionFallback;
    if (withoutBase) what = msg(Msg::MergeWithoutBase, what);
    if (plan.wentOut) what = msgCount(Msg::SyncVersionsSent, plan.wentOut, what);
    QString text = msg(Msg::SyncDone, toQ(plan.remote), what);
    QStringList lines;
    addMerges(lines, plan.mergeReports);
    for (const std::string& n : plan.keptOurs) lines << msg(Msg::SyncKeptHere, pathToQ(n));
    if (plan.iconsBothSides) lines << msgCount(Msg::SyncIconsBothSides, plan.iconsBothSides);
    addMerges(lines, landed.mergeReports);
    for (const std::string& n : landed.keptHere) lines << msg(Msg::SyncChangedHere, pathToQ(n));
    if (!landed.notWritten.empty()) lines << msg(Msg::SyncNotWritten, namesText(landed.notWritten));
    // What the merges did not take is kept beside the catalogue.
    QStringList records;
    for (const std::string& record : landed.records)
        if (!records.contains(pathToQ(record))) records << pathToQ(record);
    for (const QString& record : records) text = msg(Msg::MergeConflictsKept, text, record);
    for (const QString& line : lines) text += QLatin1Char('\n') + line;
    return text;
}

}  // namespace mirel
