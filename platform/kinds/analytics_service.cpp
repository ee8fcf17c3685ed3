/*
 * Gives each dependency status its enumerator's own spelling as text, in string literals that stay
 * valid for the whole run.
 */
#include "platform/kinds/analytics_service.h"

namespace orvane {

std::string_view DependencyStatusName(DependencyStatus status)
{
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissingPermission:
        return "UnavilableMissingPermission";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a number cast to the enum that matches no enumerator. With no default in the
    // switch, compilers can warn when a new status lacks a case.
    return "UnavailableOther";
}

}
