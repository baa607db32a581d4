/*
 * Turns the text of a VAST document into plain VastAd values, or into a failure with an error code
 * and a reason. Parse checks the text's bounds, the XML, the root element and the version in that
 * order, then reads one ad after another through ReadAd, which hands the creatives to ReadLinear
 * and ReadImage. Pieces without a URL are skipped, while a broken ad structure fails the whole
 * document. The readers rely on pugixml giving a null node for a missing child, which reads as
 * empty text and has no children.
 */
#include "sdk/vast/VastDocument.h"

#include <charconv>
#include <pugixml.hpp>

#include "sdk/vast/XmlBounds.h"

namespace kesto::sdk::vast {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The text of an element: its text and CDATA children joined (tags put URLs in either), trimmed.
std::string Text(const pugi::xml_node& node) {
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return Trim(text);
}

// The whole attribute must be a positive whole number that fits an int: "640" gives 640, while
// "640px", "-1", an empty or a too large value gives 0, the mark for left out.
int Number(const pugi::xml_node& node, const char* attribute) {
    const std::string text = Trim(node.attribute(attribute).value());
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

std::string Attribute(const pugi::xml_node& node, const char* attribute) {
    return Trim(node.attribute(attribute).value());
}

// Adds the text of every `name` child of `parent` that holds any.
void Collect(const pugi::xml_node& parent, const char* name, std::vector<std::string>& into) {
    for (const pugi::xml_node& child : parent.children(name)) {
        std::string text = Text(child);
        if (!text.empty()) into.push_back(std::move(text));
    }
}

// A share is stored as a fraction and a time in seconds: "25%" gives offsetShare 0.25, "00:00:10"
// gives offsetSeconds 10. An offset out of form leaves both empty, but the entry itself is kept.
VastTracking Tracking(const pugi::xml_node& node) {
    VastTracking tracking{Attribute(node, "event"), Text(node), std::nullopt, std::nullopt};
    const std::string offset = Attribute(node, "offset");
    if (offset.ends_with('%')) {
        double share = 0;
        const auto [end, error] = std::from_chars(offset.data(), offset.data() + offset.size() - 1, share);
        // Parsing must stop right before the percent sign, so "25x%" is refused, and so is "120%"
        // for its range.
        if (error == std::errc() && end == offset.data() + offset.size() - 1 && share >= 0 && share <= 100) {
            tracking.offsetShare = share / 100;
        }
    } else if (!offset.empty()) {
        tracking.offsetSeconds = ParseVastTime(offset);
    }
    return tracking;
}

void ReadTracking(const pugi::xml_node& events, std::vector<VastTracking>& into) {
    for (const pugi::xml_node& node : events.children("Tracking")) {
        VastTracking tracking = Tracking(node);
        if (!tracking.event.empty() && !tracking.url.empty()) into.push_back(std::move(tracking));
    }
}

void ReadLinear(const pugi::xml_node& creative, const pugi::xml_node& linear, VastAd& ad) {
    // Set before anything is read, so later Linear elements of the same ad are passed over even
    // when this one turns out to hold no media file.
    ad.hasLinear = true;
    ad.skipOffset = Attribute(linear, "skipoffset");
    ad.duration = ParseVastTime(Text(linear.child("Duration")));
    ReadTracking(linear.child("TrackingEvents"), ad.tracking);
    // The mark stands on the Creative, outside the Linear element, so it is copied to each of its
    // files. The comparison is exact, including case.
    const bool interactive = Attribute(creative, "apiFramework") == "VPAID";
    for (const pugi::xml_node& node : linear.child("MediaFiles").children("MediaFile")) {
        VastMediaFile file;
        file.url = Text(node);
        file.delivery = Attribute(node, "delivery");
        file.type = Attribute(node, "type");
        file.codec = Attribute(node, "codec");
        file.apiFramework = Attribute(node, "apiFramework");
        file.width = Number(node, "width");
        file.height = Number(node, "height");
        file.bitrate = Number(node, "bitrate");
        file.interactive = interactive;
        // A file without a URL can't be fetched and is dropped; one without sizes or bitrate
        // stays, with 0 in those fields.
        if (!file.url.empty()) ad.mediaFiles.push_back(std::move(file));
    }
    const pugi::xml_node clicks = linear.child("VideoClicks");
    ad.clickThrough = Text(clicks.child("ClickThrough"));
    Collect(clicks, "ClickTracking", ad.clickTracking);
}

// A static picture, when the element carries one.
void ReadImage(const pugi::xml_node& node, const char* clickThrough, const char* clickTracking, VastAd& ad) {
    const pugi::xml_node resource = node.child("StaticResource");
    VastImage image;
    image.url = Text(resource);
    // An element without a StaticResource, or with an empty one, adds no picture.
    if (image.url.empty()) return;
    image.type = Attribute(resource, "creativeType");
    // The size comes from the outer element, while the type above comes from the StaticResource
    // inside it.
    image.width = Number(node, "width");
    image.height = Number(node, "height");
    image.clickThrough = Text(node.child(clickThrough));
    Collect(node, clickTracking, image.clickTracking);
    for (const pugi::xml_node& tracking : node.child("TrackingEvents").children("Tracking")) {
        std::string url = Text(tracking);
        if (Attribute(tracking, "event") == "creativeView" && !url.empty())
            image.creativeView.push_back(std::move(url));
    }
    ad.images.push_back(std::move(image));
}

void ReadCreatives(const pugi::xml_node& creatives, VastAd& ad) {
    for (const pugi::xml_node& creative : creatives.children("Creative")) {
        // The check for an earlier Linear guards just this branch: pictures are still gathered
        // from every Creative, in document order, with the NonLinear ones of a Creative before its
        // Companions.
        if (const pugi::xml_node linear = creative.child("Linear"); linear && !ad.hasLinear) {
            ReadLinear(creative, linear, ad);
        }
        for (const pugi::xml_node& nonLinear : creative.child("NonLinearAds").children("NonLinear")) {
            ReadImage(nonLinear, "NonLinearClickThrough", "NonLinearClickTracking", ad);
        }
        for (const pugi::xml_node& companion : creative.child("CompanionAds").children("Companion")) {
            ReadImage(companion, "CompanionClickThrough", "CompanionClickTracking", ad);
        }
    }
}

std::optional<VastAd> ReadAd(const pugi::xml_node& node) {
    VastAd ad;
    ad.id = Attribute(node, "id");
    // InLine is looked for first, so it wins if an ad holds both; an ad with neither gives none,
    // which Parse turns into a failure.
    pugi::xml_node body = node.child("InLine");
    if (!body) {
        body = node.child("Wrapper");
        if (!body) return std::nullopt;
        ad.wrapper = true;
        ad.adTagUri = Text(body.child("VASTAdTagURI"));
    }
    Collect(body, "Error", ad.errors);
    Collect(body, "Impression", ad.impressions);
    // Wrappers are read the same way, because their creatives can carry tracking to be added to
    // the ad they lead to.
    ReadCreatives(body.child("Creatives"), ad);
    return ad;
}

// The dot keeps other numbers apart: "3.0" and "3" are accepted, "30.1", "1.0" and an empty
// version are not.
bool VersionRead(const std::string& version) {
    return version.starts_with("2.") || version.starts_with("3.") || version.starts_with("4.") || version == "2" ||
           version == "3" || version == "4";
}

VastDocument::Parsed Fail(VastError error, std::string reason) { return {{}, VastFailure{error, std::move(reason)}}; }

}  // namespace

// Each from_chars call returns where it stopped, and that character must be the colon before the
// next part, or the end of the text after the seconds. "01:02:03.5" gives 3600 + 120 + 3.5 =
// 3723.5. The number of digits is not checked, so "0:0:5" gives 5.
std::optional<double> ParseVastTime(const std::string& text) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [afterHours, e1] = std::from_chars(begin, end, hours);
    if (e1 != std::errc() || afterHours == end || *afterHours != ':') return std::nullopt;
    auto [afterMinutes, e2] = std::from_chars(afterHours + 1, end, minutes);
    if (e2 != std::errc() || afterMinutes == end || *afterMinutes != ':') return std::nullopt;
    // The fixed format keeps exponents out: in "00:00:1e1" parsing stops at the "e", short of the
    // end, and the text is refused.
    auto [afterSeconds, e3] = std::from_chars(afterMinutes + 1, end, seconds, std::chars_format::fixed);
    if (e3 != std::errc() || afterSeconds != end) return std::nullopt;
    // Hours have no upper limit, but "00:60:00" and "00:00:60" are refused rather than carried
    // over.
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds >= 60) return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

VastDocument::Parsed VastDocument::Parse(std::string_view text) {
    // Has to come before load_buffer, so that text outside the bounds never reaches the XML
    // parser.
    if (auto bounds = XmlBounds::Check(text); !bounds) return Fail(VastError::XmlParse, bounds.Error());
    pugi::xml_document xml;
    const pugi::xml_parse_result result =
        xml.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
    if (!result) {
        return Fail(VastError::XmlParse, std::string("not well-formed XML (") + result.description() + " at byte " +
                                             std::to_string(result.offset) + ")");
    }
    // The first element of the document, past any XML declaration or comments before it.
    const pugi::xml_node root = xml.document_element();
    if (std::string_view(root.name()) != "VAST")
        return Fail(VastError::SchemaValidation, "the root element is not <VAST>");
    Parsed parsed;
    parsed.document.version = Attribute(root, "version");
    // A missing version attribute reads as empty and is refused here too.
    if (!VersionRead(parsed.document.version)) {
        return Fail(VastError::VersionNotSupported, "VAST version \"" + parsed.document.version + "\" is not read");
    }
    Collect(root, "Error", parsed.document.errors);
    for (const pugi::xml_node& node : root.children("Ad")) {
        auto ad = ReadAd(node);
        // One bad ad fails the document, and the ads and error URLs read up to then are not
        // returned.
        if (!ad) return Fail(VastError::SchemaValidation, "an <Ad> holds neither <InLine> nor <Wrapper>");
        if (ad->wrapper && ad->adTagUri.empty())
            return Fail(VastError::SchemaValidation, "a <Wrapper> without <VASTAdTagURI>");
        parsed.document.ads.push_back(std::move(*ad));
    }
    // A document without any Ad is a success with an empty list; its error URLs are still there
    // for the caller.
    return parsed;
}

}  // namespace kesto::sdk::vast
