// The main menu's two dialogs, on the base library's dialog frame: the
// choice between a new battle and the saved one, and the quit question.
// Both are shown on the menu layer (z 10000) and closed with cancel().
#pragma once

#include "game/kit/BaseDialog.h"

class DataModel;
class Util;

class NewOrContinueDialog : public BaseDialog {
public:
    static constexpr int kTag = 2000;

    [[nodiscard]] static NewOrContinueDialog* create();
    bool init() override;
    void onCancelClick(fw::Ref* sender);
    [[nodiscard]] const char* kind() const override { return "NewOrContinueDialog"; }

    DataModel* model = nullptr;
    Util* util = nullptr;
};

class ExitDialog : public BaseDialog {
public:
    static constexpr int kTag = 1000;
    static constexpr const char* kDatabaseFile = "game.db";

    [[nodiscard]] static ExitDialog* create();
    bool init() override;
    // Leaves game.db in its protected form and ends the application.
    void onExitClick(fw::Ref* sender);
    void onNotExitClick(fw::Ref* sender);
    [[nodiscard]] const char* kind() const override { return "ExitDialog"; }

    // Scrambles the file at `path` when it is a plain database (it begins
    // with "SQL"); a protected or missing file is not touched. True when
    // the file was rewritten.
    static bool protectDatabaseFile(const std::string& path);

    DataModel* model = nullptr;
    Util* util = nullptr;
};
