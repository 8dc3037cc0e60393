// The bank window's password panels: setting the first bank password (BankPassSetting),
// validating it (ValidataPassUI) and changing it (ChangePassUI). Each checks its fields and posts
// its request to the window; every field holds at most 16 characters on one line.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

#include <string>

namespace engine {
class Button;
}

// Shared by the three: a field of the panel, and the toast for fields left empty or unequal.
class BankPasswordPanel : public engine::Node {
public:
    static constexpr int kMaxLength = 16;

protected:
    engine::EditBox* addPasswordField(const std::string& frame, const engine::Vec2& position);
    engine::Button* addConfirmButton(const engine::Vec2& position);
    // The confirm button was pressed.
    virtual void onConfirm() = 0;
    // Posts `notification` with the password when both fields are filled and equal; otherwise
    // the toast "password_account_not_empty".
    void postWhenEqual(const char* notification, engine::EditBox* first, engine::EditBox* second);
};

class BankPassSetting : public BankPasswordPanel {
public:
    static BankPassSetting* create();
    bool init() override;
    engine::EditBox* getPasswordField() const { return password_; }
    engine::EditBox* getRepeatField() const { return repeat_; }

private:
    void onConfirm() override;
    engine::EditBox* password_ = nullptr;
    engine::EditBox* repeat_ = nullptr;
};

class ValidataPassUI : public BankPasswordPanel {
public:
    static ValidataPassUI* create();
    bool init() override;
    engine::EditBox* getPasswordField() const { return password_; }

private:
    void onConfirm() override;
    engine::EditBox* password_ = nullptr;
};

// The current password is not asked again: the window sends the digest the client holds.
class ChangePassUI : public BankPasswordPanel {
public:
    static ChangePassUI* create();
    bool init() override;
    engine::EditBox* getPasswordField() const { return password_; }
    engine::EditBox* getRepeatField() const { return repeat_; }

private:
    void onConfirm() override;
    engine::EditBox* password_ = nullptr;
    engine::EditBox* repeat_ = nullptr;
};
