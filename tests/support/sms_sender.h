#pragma once

#include "sms/tduanxin.h"

// The long-lived SMS window every sender needs, for the length of one test.
struct SmsSender {
    SmsSender() { duanxin = new Tduanxin; }
    ~SmsSender()
    {
        delete duanxin;
        duanxin = nullptr;
    }
    SmsSender(const SmsSender &) = delete;
    SmsSender &operator=(const SmsSender &) = delete;
};
