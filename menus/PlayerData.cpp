/*
 * Ties each name in the JSON asset to a member and lets the data asset loader fill them. The table
 * is built on the first call and reused; a new member needs its own entry to be loaded.
 */
#include "menus/PlayerData.h"

#include "engine/DataAsset.h"

std::optional<PlayerData> PlayerData::load() {
  using P = PlayerData;
  static const std::vector<gr::DataField<P>> fields = {
      gr::dataField("ForwardMoveSpeed", &P::ForwardMoveSpeed), gr::dataField("SideMoveSpeed", &P::SideMoveSpeed),
      gr::dataField("MeshRotationSpeed", &P::MeshRotationSpeed), gr::dataField("MoveBendVal", &P::MoveBendVal),
      gr::dataField("meshRotationInterpol", &P::meshRotationInterpol), gr::dataField("TouchMoveSpeed", &P::TouchMoveSpeed),
      gr::dataField("DeadSpinRotation", &P::DeadSpinRotation), gr::dataField("ignoreDeath", &P::ignoreDeath)};
  return gr::loadDataAsset<P>("PlayerData", fields);
}
