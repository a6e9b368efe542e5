#!/usr/bin/env bash
# Orbisto in a browser tab. Installs what it needs with apt-get, builds the page with the `web`
# preset (Debian's emscripten) and then:
#   bash scripts/web.sh [--port N]   serves the page on 127.0.0.1 and prints its address
#                                    (default port 8080, or a free one when 8080 is taken)
#   bash scripts/web.sh --dist DIR   writes the static files (page, script, wasm, data, manifest,
#                                    service worker, icons) into DIR, for any static host
#   bash scripts/web.sh --test       the end-to-end key-script suite against the Node build of the
#                                    same program, then the browser suite in headless Chromium
#   bash scripts/web.sh --bench      prints the page's sizes, first-screen time and idle CPU
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
port=8080+
dist=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --dist) mode=dist; dist="${2:?--dist needs a folder}"; shift 2 ;;
    --test) mode=test; shift ;;
    --bench) mode=bench; shift ;;
    *) echo "usage: $0 [--port N | --dist DIR | --test | --bench]" >&2; exit 2 ;;
  esac
done

case "$mode" in
  serve|dist) bash scripts/install-deps.sh --web ;;
  *) bash scripts/install-deps.sh --test; bash scripts/install-deps.sh --web-test ;;
esac
cmake --preset web >/dev/null
cmake --build --preset web
page=build/web/page

# The browser suite's own packages (puppeteer-core, which downloads no browser).
browser_suite_packages() {
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}

case "$mode" in
  serve)
    exec node web/serve.js "$page" "$port"
    ;;
  dist)
    mkdir -p "$dist"
    mkdir -p "$dist"/icons
    cp "$page"/index.html "$page"/page.js "$page"/phone.js "$page"/favicon.png "$page"/orbisto.js "$page"/orbisto.wasm \
       "$page"/manifest.webmanifest "$page"/sw.js "$dist"/
    cp "$page"/icons/* "$dist"/icons/
    echo "Orbisto: the page's files are in $dist"
    ;;
  test)
    # The native program and its end-to-end tests, which start whichever program they are given.
    cmake --preset default >/dev/null
    cmake --build --preset default --target orbisto e2e_tests
    echo "End-to-end key scripts against the Node build (build/web/orbisto-node):"
    (cd build/default/tests &&
     TZ=UTC ORBISTO_VIDEO=headless ORBISTO_TEST_BINARY="$PWD/../../web/orbisto-node" ./e2e_tests)
    browser_suite_packages
    echo "The page in headless Chromium:"
    (cd tests/web && node --test)
    ;;
  bench)
    cmake --preset default >/dev/null
    cmake --build --preset default --target orbisto
    browser_suite_packages
    node bench/web_page.js
    ;;
esac
