#pragma once

#include "platform/kinds/analytics_service.h"

#include <string>

namespace orvane {

class Settings;

// Where and as whom the client reports: the collect address and the Firebase app stream's
// credentials. The api secret is a credential: nothing here ever writes it to the log.
struct Ga4Configuration {
    std::string endpoint;
    std::string firebaseAppId;
    std::string apiSecret;

    // analytics.endpoint, analytics.firebase_app_id and analytics.api_secret.
    static Ga4Configuration FromSettings(const Settings& settings);

    // Available when the client can work with these values; UnavailableMissing when one is absent,
    // UnavailableInvalid when one is malformed. `reason` names the setting and what is wrong with it,
    // never the secret's value.
    DependencyStatus Check(std::string& reason) const;

    // The collect address with the credentials in its query. It holds the secret: never log it.
    std::string CollectUrl() const;
};

}
