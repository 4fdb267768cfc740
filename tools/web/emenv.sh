# Sourced by the web build's scripts: makes Debian's emscripten usable from any Node.js.
# emcc's JavaScript tools need the Node modules Debian ships (acorn, ...); a node that is not
# Debian's own does not look there by itself.
if ! node -e "require('acorn')" >/dev/null 2>&1; then
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fi
# Node 20's built-in fetch trips emscripten 3.1.6's tools when they run generated code.
case "$(node --version 2>/dev/null)" in
  v1[89].*|v2*) export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch" ;;
esac
