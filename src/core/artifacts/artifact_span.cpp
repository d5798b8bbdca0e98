/*
 * Holds the rules the other artifact code shares for spans: conversion between seconds and ticks,
 * names of causes and sources, merging, and the time covered. Spans are half-open, from `from` up
 * to but not including `to`, and both merge_spans and excluded_seconds rely on that. Both sort
 * first and then go through the spans once.
 */
#include "artifacts/artifact_span.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "common/text.hpp"
#include "events/event_clock.hpp"

namespace pravex::artifacts {

namespace {

// Indexed by the enum's value and cast back from the index, so the order here and in kSources must
// stay that of Cause and Source.
constexpr std::array<std::string_view, 5> kCauses = {"amplitude", "flat", "muscle", "logged", "marked"};
constexpr std::array<std::string_view, 3> kSources = {"manual", "automatic", "accepted"};

// Limit and note are ignored here; merge_spans settles them when it joins two spans.
bool same_kind(const ArtifactSpan& a, const ArtifactSpan& b) {
  return a.channel == b.channel && a.cause == b.cause && a.source == b.source;
}

// Every channel sorts after the channels of their own.
std::size_t channel_key(const std::optional<std::size_t>& c) { return c ? *c : static_cast<std::size_t>(-1); }

}  // namespace

// Rounds to the nearest tick: 12.5 s is 3200, and 12.501 s (3200.256) is 3200 too.
std::int64_t ticks_of(double seconds) {
  return static_cast<std::int64_t>(std::llround(events::ticks_of_seconds(seconds)));
}
double seconds_of(std::int64_t ticks) { return events::seconds_of_ticks(static_cast<double>(ticks)); }
std::string seconds_text(std::int64_t ticks) { return common::shortest_decimal(seconds_of(ticks)); }

std::string_view cause_name(Cause cause) { return kCauses[static_cast<std::size_t>(cause)]; }
// The match is exact, case included; an unknown name gives nothing rather than a default cause.
std::optional<Cause> cause_named(std::string_view name) {
  for (std::size_t i = 0; i < kCauses.size(); ++i)
    if (kCauses[i] == name) return static_cast<Cause>(i);
  return std::nullopt;
}
std::string_view source_name(Source source) { return kSources[static_cast<std::size_t>(source)]; }
std::optional<Source> source_named(std::string_view name) {
  for (std::size_t i = 0; i < kSources.size(); ++i)
    if (kSources[i] == name) return static_cast<Source>(i);
  return std::nullopt;
}

std::string channel_text(const std::optional<std::size_t>& channel) {
  return channel ? std::to_string(*channel + 1) : std::string("all");
}

std::vector<ArtifactSpan> merge_spans(std::vector<ArtifactSpan> spans) {
  // Brings spans of one kind together in order of start, so comparing with the last merged span is
  // enough to find an overlap.
  std::stable_sort(spans.begin(), spans.end(), [](const ArtifactSpan& a, const ArtifactSpan& b) {
    const auto ka = std::tuple(channel_key(a.channel), a.cause, a.source, a.from);
    const auto kb = std::tuple(channel_key(b.channel), b.cause, b.source, b.from);
    return ka < kb;
  });
  std::vector<ArtifactSpan> merged;
  for (ArtifactSpan& s : spans) {
    // Equality counts as touching because `to` is exclusive: 0-256 and 256-512 become 0-512, while
    // 0-256 and 257-512 stay apart.
    if (!merged.empty() && same_kind(merged.back(), s) && s.from <= merged.back().to) {
      ArtifactSpan& last = merged.back();
      // The later span may lie wholly inside the earlier one, so its end must not simply replace
      // the old one.
      last.to = std::max(last.to, s.to);
      last.limit = std::max(last.limit, s.limit);
      if (last.note.empty()) last.note = std::move(s.note);
      continue;
    }
    merged.push_back(std::move(s));
  }
  std::stable_sort(merged.begin(), merged.end(), [](const ArtifactSpan& a, const ArtifactSpan& b) {
    return std::pair(a.from, channel_key(a.channel)) < std::pair(b.from, channel_key(b.channel));
  });
  return merged;
}

bool is_confirmed(const ArtifactSpan& span) { return span.source != Source::automatic; }

std::vector<ArtifactSpan> covering(const std::vector<ArtifactSpan>& spans, std::size_t channel) {
  std::vector<ArtifactSpan> out;
  for (const ArtifactSpan& s : spans)
    if (!s.channel || *s.channel == channel) out.push_back(s);
  return out;
}

double excluded_seconds(const std::vector<ArtifactSpan>& spans, std::optional<std::size_t> channel,
                        double length_seconds) {
  const std::int64_t end = ticks_of(length_seconds);
  std::vector<std::pair<std::int64_t, std::int64_t>> parts;
  for (const ArtifactSpan& s : spans) {
    if (channel && s.channel && *s.channel != *channel) continue;
    // Clips to the recording; spans that are empty or lie outside it drop out at the test below.
    const std::int64_t a = std::max<std::int64_t>(s.from, 0);
    const std::int64_t b = std::min(s.to, end);
    if (a < b) parts.emplace_back(a, b);
  }
  std::sort(parts.begin(), parts.end());
  std::int64_t covered = 0;
  std::int64_t reach = 0;
  for (const auto& [a, b] : parts) {
    // `reach` is the furthest end so far, and just the part beyond it is added. For 0-512 and
    // 256-768 that is 512, then 768 - 512 = 256: 768 ticks, or 3 s.
    const std::int64_t start = std::max(a, reach);
    if (b > start) covered += b - start;
    reach = std::max(reach, b);
  }
  return seconds_of(covered);
}

}  // namespace pravex::artifacts
