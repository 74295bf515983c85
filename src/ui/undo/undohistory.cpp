#include "ui/undo/undohistory.h"

#include <QAbstractEventDispatcher>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <cstdlib>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "ui/messages.h"
#include "ui/uitext.h"
#include "ui/views/gridrows.h"
#include "ui/views/linkmodel.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

bool sameSection(const Section& a, const Section& b) {
    return a.entry == b.entry && (a.links.sharesWith(b.links) || a.links == b.links);
}

// One command's change: the sections from `pos` on as they were and as they became.
class CatalogueStep : public QUndoCommand {
public:
    CatalogueStep(UndoHistory& history, const QString& text, std::size_t pos,
                  std::vector<Section> before, std::vector<Section> after, int selectedBefore,
                  int selectedAfter)
        : QUndoCommand(text), history_(history), pos_(pos), before_(std::move(before)),
          after_(std::move(after)), selectedBefore_(selectedBefore), selectedAfter_(selectedAfter) {
    }

    void undo() override { history_.apply(pos_, after_.size(), before_, selectedBefore_); }
    void redo() override {
        // Pushed after the command has made the change.
        if (done_) {
            done_ = false;
            return;
        }
        history_.apply(pos_, before_.size(), after_, selectedAfter_);
    }

private:
    UndoHistory& history_;
    std::size_t pos_;
    std::vector<Section> before_, after_;
    int selectedBefore_, selectedAfter_;
    bool done_ = true;
};

}  // namespace

UndoHistory::UndoHistory(LinkViews& views, QObject* parent)
    : QObject(parent), views_(views), stack_(std::make_unique<QUndoStack>()) {
    connect(stack_.get(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
    // The first catalogue read, and every other file opened, starts the history.
    connect(&views_, &LinkViews::catalogueInUse, this, [this] {
        if (mark_.taken && mark_.file == views_.document().fileName()) return;
        stack_->clear();
        takeMark();
        seenSaves_ = views_.document().saves();
    });
    // Whatever a command changed without saying so is a step of its own once the
    // window waits for the user again.
    if (auto* events = QAbstractEventDispatcher::instance())
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { record(msg(Msg::CatalogueChanged)); });
}

UndoHistory::~UndoHistory() = default;

bool UndoHistory::modified() const { return !stack_->isClean(); }

void UndoHistory::takeMark() {
    const CatalogueDocument& doc = views_.document();
    mark_.sections = doc.snapshot();
    mark_.file = doc.fileName();
    mark_.revision = doc.revision();
    mark_.selected = views_.selectedSection();
    mark_.taken = true;
}

void UndoHistory::record(const QString& what) {
    if (!mark_.taken || applying_) return;
    const CatalogueDocument& doc = views_.document();
    if (mark_.file != doc.fileName()) {
        stack_->clear();
        takeMark();
        seenSaves_ = views_.document().saves();
        return;
    }
    if (doc.revision() != mark_.revision) {
        const Sections& was = *mark_.sections;
        const std::vector<Section>& now = doc.sections();
        const std::size_t common = std::min(was.size(), now.size());
        std::size_t head = 0;
        while (head < common && sameSection(was[head], now[head])) ++head;
        std::size_t tail = 0;
        while (tail < common - head &&
               sameSection(was[was.size() - 1 - tail], now[now.size() - 1 - tail]))
            ++tail;
        if (head + tail < was.size() || head + tail < now.size()) {
            const auto from = static_cast<std::ptrdiff_t>(head);
            const auto end = static_cast<std::ptrdiff_t>(tail);
            stack_->push(new CatalogueStep(*this, what, head, {was.begin() + from, was.end() - end},
                                           {now.begin() + from, now.end() - end}, mark_.selected,
                                           views_.selectedSection()));
        }
        takeMark();
    }
    mark_.selected = views_.selectedSection();
    // A save, or a read of the file, makes this the state the file holds. A file
    // written with more changed after it matches no step.
    if (!doc.unsaved())
        stack_->setClean();
    else if (doc.saves() != seenSaves_)
        stack_->resetClean();
    seenSaves_ = doc.saves();
}

void UndoHistory::apply(std::size_t pos, std::size_t remove, const std::vector<Section>& sections,
                        int select) {
    Catalogue& cat = views_.document().catalogue();
    const std::vector<Section>& now = cat.sections();
    if (pos + remove > now.size()) return;
    // The link the grid shows selected, to select it again where the step puts it.
    const int shown = views_.selectedSection();
    const int row = views_.rows().selected();
    std::string line;
    if (shown >= 0 && row > 0 &&
        static_cast<std::size_t>(row) <= now[static_cast<std::size_t>(shown)].links.size())
        line = std::string(
            now[static_cast<std::size_t>(shown)].links[static_cast<std::size_t>(row - 1)]);
    applying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    std::vector<Section> all;
    all.reserve(now.size() - remove + sections.size());
    const auto from = now.begin() + static_cast<std::ptrdiff_t>(pos);
    all.insert(all.end(), now.begin(), from);
    all.insert(all.end(), sections.begin(), sections.end());
    all.insert(all.end(), from + static_cast<std::ptrdiff_t>(remove), now.end());
    cat.restoreSections(std::move(all));
    views_.RazdelToMain();
    const int count = views_.sectionCount();
    if (count == 0) {
        views_.clearLinkViews();
    } else {
        views_.selectSection(std::clamp(select, 0, count - 1));
        views_.LoadRazdel(-1);
        if (!line.empty() && views_.selectedSection() == shown) selectLine(line, row);
    }
    takeMark();
}

void UndoHistory::selectLine(const std::string& line, int near) {
    const LinkLines& lines =
        views_.document().catalogue().at(static_cast<std::size_t>(views_.selectedSection())).links;
    // Of equal lines, the one nearest to where the selection was.
    int best = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != line) continue;
        const int r = static_cast<int>(i) + 1;
        if (best == 0 || std::abs(r - near) < std::abs(best - near)) best = r;
    }
    if (best > 0) views_.rows().select(best);
}

void UndoHistory::takeBackTyped() {
    views_.takeBackFocusedView();
    if (views_.rows().model().dirty()) views_.SaveRazdel();
    recordEdits();
}

void UndoHistory::recordEdits() {
    const int sel = views_.selectedSection();
    record(msg(
        Msg::LinksEdited,
        sel < 0 ? QString() : QStringLiteral("«") + views_.sectionText(sel) + QStringLiteral("»")));
}

void UndoHistory::undo() {
    // Typed edits not yet taken back are the latest change: they are undone first.
    takeBackTyped();
    if (!stack_->canUndo()) return;
    const QString what = stack_->undoText();
    stack_->undo();
    emit said(msg(Msg::Undone, what));
}

void UndoHistory::redo() {
    takeBackTyped();
    if (!stack_->canRedo()) return;
    const QString what = stack_->redoText();
    stack_->redo();
    emit said(msg(Msg::Redone, what));
}

}  // namespace mirel
