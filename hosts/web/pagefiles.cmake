# Run after the game's code is linked (cmake -DPAGE=folder -DSOURCE=folder
# -DINDEX=file -P): writes index.html with the SHA-256 of the game's code, which
# the page checks before it runs the code; morvane.wasm.js, the game's code as a
# script for a page opened from a file; and worker.js, the offline copy's
# worker, with the size and SHA-256 of each file it keeps, named for this build
# by a digest of them all.
file(SHA256 ${PAGE}/morvane.wasm MORVANE_WASM_SHA256)
configure_file(${INDEX} ${PAGE}/index.html @ONLY)
file(READ ${PAGE}/morvane.wasm digits HEX)
file(WRITE ${PAGE}/morvane.wasm.js.new
     "// morvane.wasm in hexadecimal, for a page opened from a file.\nvar morvanewasm = '${digits}';\n")
file(RENAME ${PAGE}/morvane.wasm.js.new ${PAGE}/morvane.wasm.js)

set(digests "")
set(MORVANE_FILES "")
foreach(file index.html morvane.js morvane.wasm gothic.woff2 morvane.svg morvane.webmanifest
             morvane-192.png morvane-512.png)
  file(SHA256 ${PAGE}/${file} digest)
  file(SIZE ${PAGE}/${file} size)
  string(APPEND digests "${digest}\n")
  set(name ${file})
  if(file STREQUAL "index.html")
    set(name "./")
  endif()
  string(APPEND MORVANE_FILES "  '${name}': {size: ${size}, sha256: '${digest}'},\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 MORVANE_BUILD)
configure_file(${SOURCE}/worker.js.in ${PAGE}/worker.js @ONLY)
