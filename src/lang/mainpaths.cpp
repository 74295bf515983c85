#include "lang/language.h"

namespace mirel {

const std::vector<std::string>& mainWindowPaths() {
    static const std::vector<std::string> paths = {
        "Form1.SohoLabel1.Caption",
        "Form1.SohoLabel2.Caption",
        "Form1.SohoLabel3.Caption",
        "Form1.SohoLabel4.Caption",
        "Form1.SohoLabel5.Caption",
        "Form1.SohoLabel6.Caption",
        "Form1.SohoLabel8.Caption",
        "Form1.TabSheet1.Caption",
        "Form1.TbLink.Caption",
        "Form1.TabSheet2.Caption",
        "Form1.TabSheet3.Caption",
        "Form1.TabSheet4.Caption",
        "Form1.btClip.Hint",
        "Form1.btDel1.Hint",
        "Form1.btDel2.Hint",
        "Form1.btDown1.Hint",
        "Form1.btDown2.Hint",
        "Form1.btUp1.Hint",
        "Form1.btUp2.Hint",
        "Form1.btNew1.Hint",
        "Form1.btNew2.Hint",
        "Form1.btExit.Hint",
        "Form1.btExport.Hint",
        "Form1.btClose.Caption",
        "Form1.btRefresh.Hint",
        "Form1.btRefRazd.Hint",
        "Form1.btSaveCss.Hint",
        "Form1.btAddStyle.Hint",
        "Form1.btStart.Hint",
        "Form1.btSave.Hint",
        "Form1.btColor.Hint",
        "Form1.btClose.Hint",
        "Form1.btAbout.Hint",
        "Form1.nnCompat.Caption",
        "Form1.MainMenu1.mnFile.Caption",
        "Form1.MainMenu1.btHelp.Caption",
        "Form1.MainMenu1.mnStart.Caption",
        "Form1.MainMenu1.mnSave.Caption",
        "Form1.MainMenu1.mnExit.Caption",
        "Form1.MainMenu1.mnAbout.Caption",
        "Form1.MainMenu1.mnHelp.Caption",
        "Form1.MainMenu1.mnHome.Caption",
        "Form1.MainMenu1.mnAutor.Caption",
        "Form1.MainMenu1.mnCss.Caption",
        "Form1.MainMenu1.mnAddStyle.Caption",
        "Form1.MainMenu1.mnSaveCss.Caption",
        "Form1.MainMenu1.mnSaveAsCss.Caption",
        "Form1.MainMenu1.mnSetStart.Caption",
        "Form1.RxPopupMenu1.mnEdit1.Caption",
        "Form1.RxPopupMenu1.mnNew1.Caption",
        "Form1.RxPopupMenu1.mnDel1.Caption",
        "Form1.RxPopupMenu1.mnSave1.Caption",
        "Form1.RxPopupMenu2.btNew.Caption",
        "Form1.RxPopupMenu2.btDel.Caption",
        "Form1.RxPopupMenu2.btSave1.Caption",
        "Form1.RxPopupMenu2.btExport.Caption",
        "Form1.RxPopupMenu2.btStyle.Caption",
        "Form1.RxPopupMenu2.btRefresh.Caption",
        "Form1.RxPopupMenu2.btRename.Caption",
        "Form1.RxPopupMenu3.btAdd.Caption",
        "Form1.RxPopupMenu3.btStart1.Caption",
        "Form1.RxPopupMenu3.btShow.Caption",
        "Form1.RxPopupMenu3.btExit.Caption",
        "Form1.tbGrid.Caption",
        "Form1.tbText.Caption",
        "Form1.Import.Caption",
        "Form1.Export.Caption",
        "Form1.ImportText.Caption",
        "Form1.ExportText.Caption",
        "frColor.Label1.Caption",
        "Form1.SohoLabel7.Caption",
        "Form1.ConfirmDel.Caption",
    };
    return paths;
}

}  // namespace mirel

namespace mirel {

const std::vector<std::string>& controlPaths() {
    static const std::vector<std::string> paths = {
        // The main window's texts beyond its own list.
        "Form1.LabelTex.Caption",
        "Form1.Label2.Caption",
        "Form1.Label3.Caption",
        "Form1.sohoBitBtn1.Caption",
        "Form1.ImportBookmarks.Caption",
        "Form1.ExportBookmarks.Caption",
        "Form1.sohoBitBtn3.Hint",
        "Form1.sohoBitBtn2.Hint",
        "Form1.Color1.Caption",
        "Form1.Memo1.Hint",
        "Form1.text.Hint",
        // The tray icon.
        "RxTrayIcon1.Hint",
        // The section-name dialog.
        "frNewRazdel.Caption",
        "frNewRazdel.sohoLabel1.Caption",
        // The link dialog.
        "frNewAddr.Caption",
        "frNewAddr.Label1.Caption",
        "frNewAddr.Label2.Caption",
        "frNewAddr.Label3.Caption",
        // The add-to-section dialog.
        "frAddToRazd.Caption",
        "frAddToRazd.Label1.Caption",
        "frAddToRazd.Label2.Caption",
        "frAddToRazd.Label3.Caption",
        "frAddToRazd.Label4.Caption",
        "frAddToRazd.sohoBitBtn1.Caption",
        "frAddToRazd.sohoBitBtn2.Caption",
        // The style dialogs.
        "frEditStyle.Caption",
        "frStyle.Caption",
        "frStyle.Label1.Caption",
        "frStyle.btOK.Caption",
        "frStyle.btCancel.Caption",
        "frColor.Caption",
        "frColor.Label1.Caption",
        "frColor.sohoBitBtn1.Caption",
        "frColor.sohoBitBtn2.Caption",
        // The About box.
        "frAbout.Caption",
        "frAbout.Label1.Caption",
        "frAbout.Label2.Caption",
        "frAbout.Label3.Caption",
        "frAbout.Label4.Caption",
        "frAbout.Label5.Caption",
        "frAbout.sohoLabel1.Caption",
        "frAbout.sohoLabel2.Caption",
        "frAbout.sohoLabel3.Caption",
        "frAbout.BitBtn1.Caption",
    };
    return paths;
}

}  // namespace mirel
