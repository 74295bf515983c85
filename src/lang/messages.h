#pragma once
// The program's own messages: each is a key of the language files' "Messages" section
// with the text the program has built in (UTF-8) for a language file without it. "%1",
// "%2" and "%3" stand for what the message names.
#include <string_view>
#include <vector>

namespace mirel {

// clang-format off
#define MIREL_MESSAGES(X)                                                                        \
    /* captions of the grid's third column and of the rename box */                              \
    X(Comment, "")                                                                               \
    X(InputCaption, "Input")                                                                     \
    /* questions */                                                                              \
    X(DeleteSection, "Удалить раздел «%1» ?")                                                   \
    X(DeleteLink, "Удалить описание «%1» ?")                                                    \
    X(DeleteLinkFrom, "Delete \n\r%1\n\rfrom %2")                                                \
    X(CreateCatalogue, "Create the new catalogue %1?")                                           \
    X(ReplaceFile, "%1 already exists. Replace it?")                                             \
    X(StyleSheetUnsaved, "The style sheet %1 has changes that are not saved. Save them first?")  \
    X(SaveElsewhere, "The catalogue could not be saved: %1. Save it elsewhere?")                 \
    X(SettingsNotSaved, "The settings could not be saved. Close anyway?")                        \
    X(UnreadableCatalogueClose,                                                                  \
      "The catalogue file %1 could not be read, so it cannot be saved. Close anyway?")           \
    X(ClientsConnected,                                                                          \
      "Programs that use this application through its automation interface are still "          \
      "connected. Closing it may make them fail.\n\nClose the application all the same?")       \
    /* buttons of questions */                                                                   \
    X(ButtonCreate, "Create")                                                                    \
    X(ButtonSave, "Save")                                                                        \
    X(ButtonSaveAs, "Save As…")                                                                  \
    X(ButtonDiscard, "Discard")                                                                  \
    X(ButtonCancel, "Cancel")                                                                    \
    X(ButtonSwitchWithoutSaving, "Switch without saving")                                        \
    X(ButtonCloseWithoutSaving, "Close without saving")                                          \
    X(AddToSectionOf, "Добавить в раздел: %1")                                                   \
    /* reports */                                                                                \
    X(Done, "Done !")                                                                            \
    X(DonePageImport, "Done\n\rImport file %1")                                                  \
    X(ImportCancelled, "Import cancelled: nothing was changed.")                                 \
    X(ImportScriptLinks,                                                                         \
      "%1\n\nImport them as well? Only links you trust: they run in the start page when "      \
      "clicked.")                                                                                \
    X(AddressRunsCode,                                                                           \
      "The address %1 would run code in the start page. Such a link can only be typed in the "   \
      "window.")                                                                                 \
    X(FolderNotRemembered,                                                                       \
      "The export is written, but its folder is not remembered for the next time: %1")          \
    X(BadSectionName, "Неправильные символы в названии раздела!")                               \
    X(NewSectionFailed, "Ошибка: раздел %1 не создан. %2")                                       \
    X(RenameFailed, "Error: the section could not be renamed to %1. %2")                         \
    X(SectionNotCreated, "Ошибка ! Раздел %1 не может быть создан !")                            \
    X(NotAColour, "%1 is not a colour: type # and six hexadecimal digits (#FF0000) or three (#F00).") \
    X(CutAtNul,                                                                                  \
      "The catalogue file %1 holds a NUL byte and was read only up to it. The file as it is "    \
      "now will be kept as %2 when the catalogue is saved.")                                     \
    X(RescueNotice,                                                                              \
      "The catalogue could not be saved to %1 when an earlier session ended. What it held "      \
      "then was kept as:\n%2\n\nTo go on with it, type its file name in the catalogue field "    \
      "of the Config page, or, with the program closed, rename it to %3. Delete it once it "    \
      "is no longer needed.")                                                                    \
    /* progress and file dialogs */                                                              \
    X(ImportingFavorites, "Importing the Favorites folder...")                                   \
    X(ExportingFavorites, "Exporting to the Favorites folder...")                                \
    X(FavoritesFolder, "Favorites")                                                              \
    X(ExportFiles, "Export files (*.tex)")                                                       \
    X(BookmarkFiles, "Bookmark files (*.html *.htm)")                                            \
    X(CssFiles, "CSS файлы (*.css)")                                                             \
    /* errors from below the window, by their English form */                                   \
    X(CannotOpenFile, "Cannot open file %1")                                                     \
    X(CannotCreateFile, "Cannot create file %1")                                                 \
    X(CannotOpenFolder, "Cannot open folder %1")                                                 \
    X(CannotCreateFolder, "Cannot create folder %1")                                             \
    X(NotAnInteger, "'%1' is not a valid integer value")                                         \
    X(ListIndex, "List index out of bounds (%1)")                                                \
    X(FailedCreateKey, "Failed to create key %1")                                                \
    X(FailedSetData, "Failed to set data for '%1'")                                              \
    /* the status bar: what a command did */                                                     \
    X(SectionAdded, "Section %1 added")                                                          \
    X(SectionExists, "Section %1 is already there")                                              \
    X(SectionDeleted, "Section %1 deleted")                                                      \
    X(SectionMovedUp, "Section %1 moved up")                                                     \
    X(SectionMovedDown, "Section %1 moved down")                                                 \
    X(SectionRenamed, "Section %1 renamed to %2")                                                \
    X(CatalogueSaved, "Catalogue saved: %1")                                                     \
    X(CatalogueReread, "Catalogue read again from %1")                                           \
    X(CatalogueInUse, "Catalogue in use: %1")                                                    \
    X(LinkAdded, "Link %1 added to %2")                                                          \
    X(LinkChanged, "Link %1 changed")                                                            \
    X(LinkDeleted, "Link %1 deleted")                                                            \
    X(LinkMovedUp, "Link %1 moved up")                                                           \
    X(LinkMovedDown, "Link %1 moved down")                                                       \
    X(LinksDeleted, "Links deleted: %1")                                                         \
    X(NotInCatalogue, "Not in Tabrook: %1")                                                      \
    X(SectionTakenBack, "Links of %1 taken from the grid")                                       \
    X(SectionShownAgain, "Section %1 shown again")                                               \
    X(PageWritten, "Page written: %1")                                                           \
    X(PageNotWritten, "Page not written: %1")                                                    \
    X(SettingsSaved, "Settings and style sheet %1 saved")                                        \
    X(StyleSheetSaved, "Style sheet saved: %1")                                                  \
    X(StyleSheetLoaded, "Style sheet %1 loaded")                                                 \
    X(StyleAdded, "Style rule added at the end of the style sheet")                              \
    X(IndividualStyleSet, "Section %1: individual style %2")                                     \
    X(ColourCopied, "Colour %1 put on the clipboard")                                            \
    X(ColourReplaced, "Colour %1 put into the style sheet")                                      \
    X(ExportedTo, "Exported to %1")                                                              \
    X(SectionExported, "Section %1 exported to %2")                                              \
    X(PageImported, "Page read back into %1")                                                    \
    X(StartPageSet, "Start page set for %1 (the page %2): each shows it at its next start")     \
    X(StartPageSetNowhere, "Start page set for no browser profile (the page %1)")                \
    X(StartPageNotSet, "The start page was not set for:\n\n%1")                                  \
    X(StartPageBrowserRunning,                                                                   \
      "%1: %2 is running and writes its settings back when it ends. Close it, then choose "     \
      "Set as start page again.")                                                                \
    X(StartPageRuled,                                                                            \
      "%1: a rule of the system decides the start page (%2), so a change would not hold.")      \
    X(StartPageCaption, "Set as start page")                                                     \
    X(StartPageProfiles,                                                                         \
      "The browser profiles whose start page becomes the page (Firefox takes it at its next "   \
      "start; Chromium and Google Chrome must be closed):")                                      \
    X(NoStartPageProfile,                                                                        \
      "No browser profile was found in your home folder. Choose a profile folder (it holds "    \
      "prefs.js or Preferences):")                                                               \
    X(NothingChanged, "Nothing changed")                                                         \
    X(CatalogueChanged, "Catalogue changed")                                                     \
    X(LinksEdited, "Links of %1 edited")                                                         \
    X(LinksSorted, "Links of %1 sorted by %2")                                                   \
    X(LinkMovedTo, "Link %1 moved to %2")                                                        \
    X(SectionMoved, "Section %1 moved")                                                          \
    X(Undone, "Undone: %1")                                                                      \
    X(Redone, "Redone: %1")                                                                      \
    X(RefreshUnsaved, "The catalogue has changes that are not saved. Read it again from %1?")    \
    /* other writers' changes merged in */                                                       \
    X(MergedFromDisk, "Catalogue changed on disk: %1")                                           \
    X(MergedFromCopy, "Merged from %2: %1")                                                      \
    X(MergeNothingNew, "nothing new")                                                            \
    X(CountsJoined, "%1, %2")                                                                    \
    X(MergeConflictsKept, "%1; what was not taken is kept in %2")                                \
    X(NotMerged, "Not merged: %1")                                                               \
    X(MergeWithoutBase, "%1 (no earlier version was known to merge from, so nothing was deleted)") \
    /* the browser import, the search, the link check and the duplicates */                      \
    X(ImportBrowser, "Import from browser")                                                      \
    X(BrowserProfile, "The browser profile whose bookmarks are merged into the catalogue (the profile is only read; the browser may stay open):") \
    X(NoBrowserProfile, "No browser profile was found in your home folder. Choose the profile folder (it holds places.sqlite or Bookmarks):") \
    X(OtherFolder, "Other folder...")                                                            \
    X(FindSection, "Section")                                                                    \
    X(FindAddress, "Address")                                                                    \
    X(FindTitle, "Title")                                                                        \
    X(FindDescription, "Description")                                                            \
    X(FindCount, "%1 found")                                                                     \
    X(CheckProgress, "Checking links: %v of %m")                                                 \
    X(CheckCaption, "Link check")                                                                \
    X(CheckSummary, "%1 links: %2 failed, %3 moved, %4 not checked.")                            \
    X(CheckCancelled, "The check was cancelled after %1 of %2 links.")                           \
    X(CheckAllFine, "All %1 links answered.")                                                    \
    X(CheckNothing, "There is no link to check.")                                                \
    X(CheckResult, "Result")                                                                     \
    X(CheckStatus, "Status")                                                                     \
    X(CheckNewAddress, "New address")                                                            \
    X(CheckFailed, "failed")                                                                     \
    X(CheckMoved, "moved")                                                                       \
    X(CheckMovedAway, "moved to a non-web address")                                             \
    X(CheckNotChecked, "not checked")                                                            \
    X(CheckNotWeb, "not http or https")                                                          \
    X(CheckNotAsked, "not asked: %1 did not answer an earlier link (%2)")                        \
    X(CheckStopped, "not asked: the check was stopped")                                          \
    X(CheckTimeout, "time-out")                                                                  \
    X(CheckRedirectLoop, "redirect loop")                                                        \
    X(CheckTooManyRedirects, "too many redirects")                                               \
    X(ButtonOpen, "&Open")                                                                       \
    X(ButtonReplace, "&Replace")                                                                 \
    X(ButtonReplaceAll, "Replace &all")                                                          \
    X(ButtonDelete, "&Delete")                                                                   \
    X(ButtonClose, "&Close")                                                                     \
    X(DuplicatesCaption, "Duplicate addresses")                                                  \
    X(DuplicatesGroup, "Group")                                                                  \
    X(DuplicatesNone, "No address is kept more than once.")                                      \
    X(DuplicatesSummary, "Addresses kept more than once: %1 (%2 copies).")                       \
    X(NothingChosen, "No link is chosen: choose the links in the list first.")                  \
    X(ChosenLink, "%1: %2 (%3)")                                                                 \
    X(ChangedMeanwhile, "%1 of the chosen links changed meanwhile and were left as they are.")    \
    /* the links' icons */                                                                       \
    X(IconsProgress, "Fetching icons: %v of %m hosts")                                          \
    X(IconsNothing, "There is no http or https link whose host could give an icon.")            \
    X(IconsDone,                                                                                 \
      "Icons kept: %1; hosts without one: %2; not reached: %3. Start writes them into the "     \
      "page when its icons are on (Config page).")                                              \
    /* the sync through git and the history of versions */                                      \
    X(SyncNoRepository,                                                                          \
      "The program folder %1 is not under git yet. Close the window and run once: mirel "        \
      "-sync-init REMOTE_URL (or mirel -sync-init to keep versions without a remote).")          \
    X(SyncFetching, "Sync: fetching from the remote...")                                         \
    X(SyncMerging, "Sync: merging...")                                                           \
    X(SyncPushing, "Sync: sending this folder's versions...")                                    \
    X(SyncLanding, "Sync: writing the result...")                                                \
    X(SyncDone, "Synced with %1: %2")                                                            \
    X(SyncNothingNew, "nothing new came in")                                                     \
    X(SyncStopped, "Sync stopped: nothing was changed")                                          \
    X(SyncFailed, "Sync failed: %1")                                                             \
    X(SyncUnreadCatalogue, "The catalogue %1 could not be read, so it is not synced; reload it first.") \
    X(SyncKeptHere,                                                                              \
      "%1 was changed on both sides: this machine's is kept, the other is in the history")       \
    X(SyncChangedHere,                                                                           \
      "%1 changed here during the sync: this machine's is kept, the other is in the history")    \
    X(SyncNotWritten,                                                                            \
      "Not written here (Mirel shares only catalogues, style sheets, language files and "       \
      "icons; they stay in the history): %1")                                                    \
    X(SyncCutAtNul, "%1 of the remote holds a NUL byte: only the text before it was merged")     \
    X(VersionNotKept, "Saved, but not kept as a version: %1")                                    \
    X(HistoryCaption, "History of %1")                                                           \
    X(HistoryDate, "Date")                                                                       \
    X(HistoryMachine, "Machine")                                                                 \
    X(HistoryVersion, "Version")                                                                 \
    X(HistoryChange, "What changed")                                                             \
    X(HistoryNoLinks, "No link added, deleted or changed")                                       \
    X(HistoryNone, "No version of the catalogue is kept yet.")                                   \
    X(HistoryRestoreVersion, "&Restore this version")                                            \
    X(HistoryRestoreSection, "Restore &section:")                                                \
    X(HistoryRestoreAsk,                                                                         \
      "Bring the catalogue back to the version of %1 (%2)? The catalogue as it is now stays "    \
      "in the history.")                                                                         \
    X(HistorySectionAsk, "Bring section %1 back to the version of %2 (%3)?")                     \
    X(HistoryRestored, "Catalogue restored to the version of %1 (%2)")                           \
    X(HistorySectionRestored, "Section %1 restored to the version of %2 (%3)")

// Messages that count: "%1" is the number, and the text takes the form the language
// gives that number. A language file gives each form its language has, under the key
// and the form's name: "CountLinksAdded.one", ".few", ".many" (see lang/plural.h).
// Built in: the English forms for one and for any other number.
#define MIREL_COUNTED_MESSAGES(X)                                                                \
    /* what a merge changed: the first of links or of sections names them */                    \
    X(CountLinksAdded, "%1 link added", "%1 links added")                                        \
    X(CountLinksDeleted, "%1 link deleted", "%1 links deleted")                                  \
    X(CountLinksDeletedShort, "%1 deleted", "%1 deleted")                                        \
    X(CountLinksChanged, "%1 link changed", "%1 links changed")                                  \
    X(CountLinksChangedShort, "%1 changed", "%1 changed")                                        \
    X(CountLinksMoved, "%1 link moved", "%1 links moved")                                        \
    X(CountLinksMovedShort, "%1 moved", "%1 moved")                                              \
    X(CountSectionsAdded, "%1 section added", "%1 sections added")                               \
    X(CountSectionsDeleted, "%1 section deleted", "%1 sections deleted")                         \
    X(CountSectionsDeletedShort, "%1 deleted", "%1 deleted")                                     \
    X(CountSectionsRenamed, "%1 section renamed", "%1 sections renamed")                         \
    X(CountSectionsRenamedShort, "%1 renamed", "%1 renamed")                                     \
    X(MergeRemoves,                                                                              \
      "Merging %2 would remove %3 of the %1 link of the catalogue. Merge it all the same?",      \
      "Merging %2 would remove %3 of the %1 links of the catalogue. Merge it all the same?")     \
    X(MergeNotApplied, "Not merged: %2 would remove %1 link; the catalogue is not saved over it", \
      "Not merged: %2 would remove %1 links; the catalogue is not saved over it")                \
    X(LinksImported, "Imported: %1 new link", "Imported: %1 new links")                          \
    X(ExportCancelled, "Export cancelled: %2 of %1 link written.",                               \
      "Export cancelled: %2 of %1 links written.")                                               \
    X(IconsCancelled, "Fetching icons cancelled after %2 of %1 host; those found are kept.",     \
      "Fetching icons cancelled after %2 of %1 hosts; those found are kept.")                    \
    /* the link check: the question before a whole check ("%2" a CountHostsToCheck), what     \
       Replace did */                                                                             \
    X(CheckAllQuestion, "Check %1 link on %2?", "Check %1 links on %2?")                         \
    X(CountHostsToCheck, "%1 host", "%1 hosts")                                                  \
    X(CountAddressesReplaced, "%1 link given its new address",                                    \
      "%1 links given their new address")                                                        \
    X(SyncVersionsSent, "%2; %1 version sent", "%2; %1 versions sent")                           \
    X(SyncWouldRemove,                                                                           \
      "Syncing with %2 would remove %3 of the %1 link here (more than a fifth). Go ahead?",      \
      "Syncing with %2 would remove %3 of the %1 links here (more than a fifth). Go ahead?")     \
    X(SyncConflicts, "%2: %1 conflict, this machine's side is kept",                             \
      "%2: %1 conflicts, this machine's side is kept")                                           \
    X(SyncIconsBothSides,                                                                        \
      "Icons fetched on both sides for %1 host: one of the two is kept, the other is in the "    \
      "history",                                                                                 \
      "Icons fetched on both sides for %1 hosts: one of each two is kept, the other is in the "  \
      "history")
// clang-format on

enum class Msg {
#define MIREL_MESSAGE_ID(key, text) key,
#define MIREL_COUNTED_ID(key, one, other) key,
    MIREL_MESSAGES(MIREL_MESSAGE_ID) MIREL_COUNTED_MESSAGES(MIREL_COUNTED_ID)
#undef MIREL_COUNTED_ID
#undef MIREL_MESSAGE_ID
};

struct MessageDef {
    Msg id;
    std::string_view key;      // in the "Messages" section
    std::string_view builtIn;  // UTF-8; of a counted message, the form for one
    std::string_view other;    // of a counted message, the form for any other number
    bool counted() const { return !other.empty(); }
};

// Every message of the program, in the order above, the counted ones last.
const std::vector<MessageDef>& programMessages();
const MessageDef& messageDef(Msg id);

}  // namespace mirel
