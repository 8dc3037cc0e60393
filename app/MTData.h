// The payload of the client's own notifications: three numbers and three texts. Each notification
// name says which fields its receivers read (a score as text in str1, a VIP level in num1 ...).
#pragma once

#include "engine/base/Ref.h"

#include <string>

class MTData : public engine::Ref {
public:
    // Made and autoreleased (main thread).
    static MTData* create(unsigned long num1 = 0, unsigned int num2 = 0, unsigned int num3 = 0,
                          const std::string& str1 = "", const std::string& str2 = "",
                          const std::string& str3 = "");
    // Made with one reference owned by the caller and not autoreleased: for other threads, which
    // hand it to MTNotification::postNotifyAdopting.
    static MTData* make(unsigned long num1 = 0, unsigned int num2 = 0, unsigned int num3 = 0,
                        const std::string& str1 = "", const std::string& str2 = "",
                        const std::string& str3 = "");

    unsigned long num1 = 0;
    unsigned int num2 = 0;
    unsigned int num3 = 0;
    std::string str1;
    std::string str2;
    std::string str3;

private:
    MTData() = default;
};
