#pragma once

#include "core/json.h"

#include <string>
#include <vector>

class EntityLifecycleManager;
struct KernelApi;

// The whole native document of the model, built in memory before anything is written.
struct DocumentExport {
    Json document;
    // One line per entity that could not be written whole ("nurbs_curve 20003: ..."); such an
    // entity is left out of the document, never written with made-up values.
    std::vector<std::string> failures;
};

// Builds the document of every entity the registry holds, in registration order. Free-form
// curves and surfaces and points are written from what the kernel holds now (control points,
// degrees, knots, weights, coordinates); other entities from the values their record keeps.
// `api` is null when no kernel library is loaded: then only entities whose record holds all
// they need are written.
DocumentExport export_model_document(const EntityLifecycleManager& registry, const KernelApi* api,
                                     const std::string& version);

// The local date and time as ISO 8601 text with microseconds (left out when 0).
std::string document_timestamp();

// "Revolve_Surface" for "revolve_surface": each word capitalised, underscores kept.
std::string document_type_label(const std::string& type);
