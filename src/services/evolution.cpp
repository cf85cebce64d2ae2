/*
 * Holds the table of weapon evolutions and answers what an evolved weapon is called, which picture
 * it shows and how much harder it hits. Name and icon depend on two things: `spec` must know the
 * weapon and the profile must have it evolved; otherwise the callers get the ordinary name or no
 * icon.
 */
#include "services/evolution.h"

#include "platform/files.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane::Evolution {

// Weapons missing from this table, such as W02, cannot be evolved: `spec` returns nullptr for
// them.
const std::array<Spec, 11> SPECS = {{
    {"W01", "加农航空炮", "出厂自带大口径效果。\n弹体半径、伤害各提高 50%，仍可叠卡。"},
    {"W03", "红旗导弹", "爆炸半径提高 50%。\n导弹追踪目标，命中后展开团状火云。"},
    {"W04", "激光矩阵", "正前主束两侧各加一道蓝细束。\n每道细束为主束单跳伤害的 20%。"},
    {"W05", "折冲射线", "命中后依次折射到另外两架敌机。\n命中的敌机被灼烧，火苗中的骷髅会晃动。"},
    {"W06", "众包元气弹", "命中有 50% 概率分裂成两颗子球。\n子球半径是母球的 2/3，重计反弹。"},
    {"W07", "激光手术刀", "刀刃命中后冲向附近另一架敌机。\n真实刀尖接触目标时，再攻击一次。"},
    {"W08", "雷震子", "首击后再串联两架敌机。\n黄紫电弧交错，命中后白骨显现 0.75 秒。"},
    {"W09", "火流星", "敌机出圈后仍带着机身火焰。\n燃烧单跳为火场内伤害的 20%。"},
    {"W10", "疯电", "双锯盘自转，向前飞到顶端再返回。\n贴机时收紧，出击时拉开。"},
    {"W11", "99式", "正前方左右 15° 内增加金细束。\n单发等于一颗 95 弹，频率为 1/3。"},
    {"W12", "湮灭", "敌机离开黑洞后中毒。\n毒单跳为黑洞内伤害的 20%。"},
}};

// The pointer leads into the constant table, so it stays valid and must not be freed.
const Spec* spec(std::string_view weapon_id) {
    for (const Spec& entry : SPECS)
        if (entry.id == weapon_id) return &entry;
    return nullptr;
}

std::string icon_path(std::string_view weapon_id) {
    return std::string(ASSETS) + std::string(weapon_id) + "_icon.png";
}

std::string poster_path(std::string_view weapon_id) {
    return std::string(ASSETS) + std::string(weapon_id) + "_poster.png";
}

std::string preview_path(std::string_view weapon_id) {
    return std::string(ASSETS) + std::string(weapon_id) + "_preview.ogv";
}

Image reframe_w08(const Image& source) {
    constexpr int FRAME = 256;
    constexpr int SHIFT = 42;
    // Only the left 214 columns (256 - 42) are copied, then placed at x = 42. They end exactly at
    // column 256, and the source's last 42 columns are dropped.
    return Image::composed(source.copy_rect({0, 0, FRAME - SHIFT, FRAME}), FRAME, FRAME, SHIFT, 0);
}

std::string display_name(const PilotProfile& profile, std::string_view weapon_id) {
    const Spec* evolved = spec(weapon_id);
    // The null test comes first because `evolved` is read here. A weapon unknown to the game data
    // as well ends up with an empty name.
    if (evolved && profile.weapon_evolved(weapon_id)) return std::string(evolved->name);
    return json_string(profile.data().entry("weapons", weapon_id), "name", "");
}

TextureRef icon_texture(const ContentFiles& files, const PilotProfile& profile, std::string_view weapon_id) {
    if (!spec(weapon_id) || !profile.weapon_evolved(weapon_id)) return nullptr;
    const std::string path = icon_path(weapon_id);
    std::optional<Image> image = files.load_image(path);
    if (!image) return nullptr;
    if (weapon_id == "W08") image = reframe_w08(*image);
    return make_texture(std::move(*image), path);
}

double attack_multiplier(const PilotProfile& profile, std::string_view weapon_id) {
    return weapon_id == "W01" && profile.weapon_evolved(weapon_id) ? CALIBER_MULTIPLIER : 1.0;
}

}  // namespace tolvane::Evolution
