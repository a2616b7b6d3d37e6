// The ids of the account server calls the update manager makes: one file sends a call and another
// dispatches its reply by the id, so they are defined once here.
#pragma once

constexpr unsigned int kSubscriptionDataId = 2;
constexpr unsigned int kInfoFilesId = 3;
constexpr unsigned int kGlobalFeaturesId = 4;

// Where the account messages send a pilot whose account or subscription needs a person.
constexpr const char* kSupportAddress = "support@quarven.example";
