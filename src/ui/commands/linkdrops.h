#pragma once
// Drag and drop in the window: a grid row moves within the grid, or to the section it
// is dropped on; a section moves within the section list; a link dragged from a
// browser and dropped anywhere on the window opens the add dialog. Each is one step
// to undo.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QAbstractItemView;
class QMimeData;
class QTableView;
class QWidget;

namespace mirel {

class LinkViews;
class Prompter;
class UndoHistory;

// A link as a browser drags it: its address and title (empty when the drag has none).
struct DroppedLink {
    QString address;
    QString title;
};
// text/x-moz-url (UTF-16 "address\ntitle"), _NETSCAPE_URL ("address\ntitle") or
// text/uri-list (its first address), tried in this order; none when the data holds
// no address.
std::optional<DroppedLink> droppedLink(const QMimeData& data);

// The window's own drags: "section row" of a grid row (rows from 1), and a section.
inline constexpr char kLinkRowMime[] = "application/x-mirel-link-row";
inline constexpr char kSectionMime[] = "application/x-mirel-section";

class LinkDrops : public QObject {
    Q_OBJECT
public:
    // `addLink` runs the add dialog for stored address and title bytes.
    using AddLink = std::function<void(const std::string& address, const std::string& title)>;
    LinkDrops(QWidget& window, QAbstractItemView* sections, QTableView* grid, LinkViews& views,
              UndoHistory& history, Prompter& prompter, AddLink addLink, QObject* parent = nullptr);

    // A drop of `data` at `at` (in the target's coordinates) on `target`: the window,
    // or the viewport of the section list or of the grid. False when it takes none.
    bool dropped(QObject* target, const QMimeData& data, const QPoint& at);

signals:
    // What a drop did, for the status bar.
    void said(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A drag begins from the view whose viewport is `viewport`.
    bool startDrag(QWidget* viewport, const QPoint& at);
    bool accepts(QObject* target, const QMimeData& data) const;
    // Data row `from` of the selected section to the place of row `to` (rows from 1).
    void moveRow(int from, int to);
    // Data row `from` of the selected section to the end of section `section`.
    void moveRowTo(int from, int section);
    void moveSection(int from, int to);
    void addDropped(const QMimeData& data);
    // Frames the section a row or section dragged over the list would land on.
    void markDropTarget(const QMimeData* data, const QPoint& at);

    QWidget& window_;
    QAbstractItemView* list_;
    QTableView* grid_;
    // Kept from the start: events still come while the window is taken down, when
    // the views can no longer be asked for them.
    QWidget* listViewport_;
    QWidget* gridViewport_;
    LinkViews& views_;
    UndoHistory& history_;
    Prompter& prompter_;
    AddLink addLink_;
    QPoint pressed_;
    bool armed_ = false;
    QWidget* dropMark_;  // over the section list's viewport while a drag is over it
};

}  // namespace mirel
