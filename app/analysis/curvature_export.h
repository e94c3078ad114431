#pragma once

#include "analysis/curvature_computation.h"

#include <string>

// One analysis as comma-separated text: a header line, then one line per sample with its index,
// parameters (v empty for curves), position, curvature, radius ("inf" where the curvature is 0),
// normal and whether it is an inflection point (1 or 0).
std::string curvature_analysis_csv(const CurvatureAnalysisResult& result);
