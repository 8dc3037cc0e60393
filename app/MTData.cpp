/*
 * Builds the notification payload in two forms that differ only in ownership: make leaves its one
 * reference with the caller, while create hands that reference to the autorelease pool, so its
 * caller must retain what it keeps.
 */
#include "app/MTData.h"

MTData* MTData::make(unsigned long num1, unsigned int num2, unsigned int num3, const std::string& str1,
                     const std::string& str2, const std::string& str3) {
    auto* data = new MTData();
    data->num1 = num1;
    data->num2 = num2;
    data->num3 = num3;
    data->str1 = str1;
    data->str2 = str2;
    data->str3 = str3;
    return data;
}

MTData* MTData::create(unsigned long num1, unsigned int num2, unsigned int num3, const std::string& str1,
                       const std::string& str2, const std::string& str3) {
    MTData* data = make(num1, num2, num3, str1, str2, str3);
    data->autorelease();
    return data;
}
