# Sourced by the test scripts: end_leg NAME notes how long the part since the last
# end_leg (or since sourcing) took; print_legs prints every part's time.
leg_names=()
leg_seconds=()
leg_start=$SECONDS
end_leg() {
  leg_names+=("$1")
  leg_seconds+=($((SECONDS - leg_start)))
  leg_start=$SECONDS
}
print_legs() {
  local i
  echo "Time of each part:"
  for i in "${!leg_names[@]}"; do
    printf '  %-46s %5d s\n' "${leg_names[$i]}" "${leg_seconds[$i]}"
  done
}
