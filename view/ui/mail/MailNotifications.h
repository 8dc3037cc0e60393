// The mail window's notifications and names, and what it asks of the hall's menu when it closes.
#pragma once

// Switches the window's centre view. MTData: num1 the view (0 list, 1 one mail, 2 certificate),
// num2 the mail id, num3 the mail type, str1 the title, str2 the time text.
inline constexpr const char* kMailOperatorNotify = "ON_MAIL_OPERATER_NOTIFY";
// MTData num1: 1 shows, 0 hides the mailbox-empty picture.
inline constexpr const char* kShowMailboxEmptyNotify = "ON_SHOW_MAILBOX_EMPTY_TIP";
// The hall menu's badge (posted by the hall menu; num2 2 before the mail window opens).
inline constexpr const char* kUpdateMailCountNotify = "UPDATE_MAIL_COUNT_NOTIFY";

// The centre view's name, and the hall menu's.
inline constexpr const char* kCenterNodeName = "CENTER_NODE_NAME";
inline constexpr const char* kMenuLayerName = "MANULAYER_NAME";

enum MailView { kMailListView = 0, kMailDetailView = 1, kMailCertificateView = 2 };

// What the hall menu (the running scene's child named "MANULAYER_NAME") implements so that the
// mail window can have the unread badge counted again when it closes.
class IMailCountRefresher {
public:
    virtual ~IMailCountRefresher() = default;
    virtual void refreshMailCount() = 0;
};
