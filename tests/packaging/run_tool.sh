#!/usr/bin/env bash
# Runs a validator, or fails with a word on how to install it.
tool=$1
command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
exec "$@"
