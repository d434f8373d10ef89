/*
 * Severities taken by ZorvUtils::showLog, which prints Warn through the error log too.
 */
#pragma once

enum class ZorvLogType : int { Info = 0, Warn = 1, Error = 2 };
