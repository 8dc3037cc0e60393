// UIMailCert: the award certificate of a match mail: the certificate picture with the player's
// nickname and the award, a button back to the list and one that shares it: the screen is drawn
// into a 1280 × 720 picture "<time>.png" in the data directory and handed to the share service
// with the platforms 1, 2 and 0.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "plaza/KelpMailMission.h"
#include "view/ui/mail/MailDetailNodes.h"

#include <memory>
#include <string>
#include <vector>

class UIMailCert : public engine::Node, public IKelpMailMissionSink {
public:
    static const std::vector<int>& sharePlatforms();

    static UIMailCert* create(const MailHeader& header);
    bool initWith(const MailHeader& header);
    ~UIMailCert() override;

    void onEnter() override;
    void onMailContentRes(const unsigned char* data, int size) override;

    engine::Button* getButton(const std::string& frame) const;
    // The award's lines once the content arrived.
    const std::vector<std::string>& getAwardLines() const { return awardLines_; }
    // Draws the screen into the data directory and shares it; the picture's path, or empty when it
    // could not be written.
    std::string share();

private:
    MailHeader header_;
    std::unique_ptr<KelpMailMission> mission_;
    std::vector<std::string> awardLines_;
};
