/*
 * Builds the menu's two dialogs from shared helpers: addBox() places the background and gives the
 * dialog its size, and addCentredButton() adds each button to the frame's menu. The
 * new-or-continue dialog hands both choices straight to Util. The quit dialog closes the database,
 * rewrites its file in protected form and then ends the application, in that order.
 */
#include "game/screens/menu/MenuDialogs.h"

#include <cstring>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace {

using kit::Naming;

// The frame's menu sits at the middle of the window, so a button's design
// position is turned into one relative to that middle.
void addCentredButton(BaseDialog* dialog, const DataModel* model, const char* normal, const char* pressed,
                      fw::MenuCallback callback, float x, float y, Naming naming) {
    // std::move gives the callback away here, so it must not be used again further down.
    fw::MenuItemSprite* item = kit::frameButton(normal, pressed, std::move(callback), naming);
    if (!item) return;
    kit::placeAt(item, kit::factorsOf(model), x, y);
    const fw::Point at = item->getPosition();
    // Takes half the window off each coordinate. In an 800 by 480 window, an item placed at (224,
    // 160) ends at (-176, -80), which the menu's own position at the middle brings back to (224,
    // 160).
    item->setPosition(at.x - model->winSize.width / 2, at.y - model->winSize.height / 2);
    dialog->addMenuItem(item, 2);
}

// The box at design (180, 151); the dialog takes its size.
void addBox(BaseDialog* dialog, const DataModel* model, const char* frame, Naming naming, bool stretch) {
    fw::Sprite* box = kit::frameSprite(frame, naming);
    // Without its picture the dialog gets no box and keeps the size it had; the buttons are still
    // added.
    if (!box) return;
    const kit::Factors f = kit::factorsOf(model);
    kit::placeAt(box, f, 180, 151);
    // Separate factors per axis let the picture follow the window's proportions.
    if (stretch) {
        box->setScaleX(f.scale.width);
        box->setScaleY(f.scale.height);
    }
    dialog->addChild(box);
    dialog->setContentSize(box->getContentSize());
}

}  // namespace

// [SECTION] NewOrContinueDialog

NewOrContinueDialog* NewOrContinueDialog::create() {
    return fw::createWithInit<NewOrContinueDialog>();
}

bool NewOrContinueDialog::init() {
    // model and util are set before anything else because the helpers read the window size and
    // factors through model, and the button callbacks are bound to util.
    model = DataModel::getModel();
    util = Util::getUtil();
    if (!BaseDialog::init()) return false;
    kit::loadSheets({"image/menu.plist", "image/common.plist"});
    // MenuLayer::showDialog() finds an open dialog by this tag.
    setTag(kTag);
    addBox(this, model, "menu-dialogbox.png", Naming::Plain, false);
    // The text is optional. Subtracting half its width centres it on x 400, the middle of the box:
    // a text 300 wide starts at 250.
    if (fw::Sprite* text = kit::frameSprite("common-tipcontinue.png", Naming::Localised)) {
        // Centred over the box (x 180..620), between the buttons and its top.
        kit::placeAt(text, kit::factorsOf(model), 400 - text->getContentSize().width / 2, 262);
        addChild(text);
    }
    addCentredButton(this, model, "menu-newbattle.png", "menu-newbattlepress.png",
                     fw::menuCallback(util, &Util::doGoLevel), 224, 160, Naming::Localised);
    addCentredButton(this, model, "menu-continue.png", "menu-continuepress.png",
                     fw::menuCallback(util, &Util::doGoContinueGame), 404, 160, Naming::Localised);
    addCentredButton(this, model, "common-exit.png", "common-exitpress.png",
                     fw::menuCallback(this, &NewOrContinueDialog::onCancelClick), 748, 425, Naming::Plain);
    return true;
}

void NewOrContinueDialog::onCancelClick(fw::Ref*) {
    cancel();
}

// [SECTION] ExitDialog

ExitDialog* ExitDialog::create() {
    return fw::createWithInit<ExitDialog>();
}

// Loads no sheets itself; the menu layer loads the menu and common sheets in its own init().
bool ExitDialog::init() {
    model = DataModel::getModel();
    util = Util::getUtil();
    if (!BaseDialog::init()) return false;
    setTag(kTag);
    addBox(this, model, "common-Quit-interface.png", Naming::Localised, true);
    addCentredButton(this, model, "common-quit.png", "common-quitpress.png",
                     fw::menuCallback(this, &ExitDialog::onExitClick), 404, 160, Naming::Localised);
    // Staying is offered twice, by this button and by the corner cross, and both go to
    // onNotExitClick().
    addCentredButton(this, model, "common-something-wrong.png", "common-something-wrongpress.png",
                     fw::menuCallback(this, &ExitDialog::onNotExitClick), 224, 160, Naming::Localised);
    addCentredButton(this, model, "common-exit.png", "common-exitpress.png",
                     fw::menuCallback(this, &ExitDialog::onNotExitClick), 748, 425, Naming::Plain);
    return true;
}

void ExitDialog::onExitClick(fw::Ref*) {
    // An open connection keeps the file plain; closing it protects it, and
    // whatever is still plain afterwards is protected here.
    if (model && model->dbUtil) model->dbUtil->closeDb();
    protectDatabaseFile(fw::FileUtils::getInstance().getWritablePath() + kDatabaseFile);
    // Comes last, so that the file has been dealt with before the application is told to end.
    fw::Director::getInstance()->end();
}

void ExitDialog::onNotExitClick(fw::Ref*) {
    cancel();
}

// Reads the whole file, changes the bytes in the buffer and writes them back to the same path.
// False covers three cases: the file could not be read, it does not begin with "SQL", or the write
// failed. Only the last one is logged.
bool ExitDialog::protectDatabaseFile(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = fw::FileUtils::readFile(path);
    if (!bytes) return false;
    // The size test comes first so that memcmp never reads past a file shorter than three bytes.
    // The prefix test keeps a file already in protected form from being passed through the routine
    // again.
    if (bytes->size() < 3 || std::memcmp(bytes->data(), "SQL", 3) != 0) return false;
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    if (!fw::FileUtils::writeFile(path, bytes->data(), bytes->size())) {
        FW_LOGW("Menu", "game.db could not be rewritten in its protected form (%s)", path.c_str());
        return false;
    }
    return true;
}
