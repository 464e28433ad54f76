-- Reopens the session new-session.lua saved and checks that Ardour's controls and the plug-in
-- itself come back holding the preset it last loaded (or the defaults), the controls showing what
-- they showed before saving, and the amount's automation still playing; then plays the session and
-- checks both again while it rolls, since Ardour may push its own values into the plug-in on
-- reopening or once the transport runs.
--
-- Run through session.lua, which hands it the job's settings and results.
local expectations = require ("expectations")
local hosted = require ("hosted-plugin")

local settings, write, format

local function saved_preset_values (parameters)
	local values = expectations.defaults (parameters)
	if settings.saved_preset == "" then
		return values
	end
	local presets = format == "vst3" and expectations.vst3_presets (settings.list ("vstpreset"))
		or expectations.lv2_presets (settings.presets_ttl)
	for _, preset in ipairs (presets) do
		if preset.name == settings.saved_preset then
			for id, value in pairs (preset.values or {}) do
				values[id] = value
			end
		end
	end
	return values
end

local function load_saved_session ()
	assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "Ardour has no dummy audio backend")
	local session_dir = settings.session
	assert (load_session (session_dir, session_dir:match ("([^/]+)$")),
		"Ardour could not reopen the session in " .. session_dir)
end

local function automation_problems (view)
	local id = settings.automated
	local control = view.controls[id]
	if not control then
		return { id .. " has no control in Ardour" }
	end
	local problems = {}
	if control:automation_state () ~= ARDOUR.AutoState.Play then
		problems[#problems + 1] = id .. "'s automation is no longer playing"
	end
	local points = 0
	for _ in control:alist ():events ():iter () do
		points = points + 1
	end
	if points ~= 2 then
		problems[#problems + 1] = string.format ("%s's automation has %d points, not 2", id, points)
	end
	return problems
end

-- The saved preset's values, the automated amount where its automation stands at the playhead.
local function expected_now (view, preset_values)
	local expected = {}
	for id, value in pairs (preset_values) do
		expected[id] = value
	end
	local id = settings.automated
	local control = view.controls[id]
	if control then
		local playhead = Temporal.timepos_t (Session:transport_sample ())
		expected[id] = hosted.in_units (view, hosted.parameter (view, id), control:alist ():eval (playhead))
	end
	return expected
end

-- What the round trip itself changed: parameters Ardour shows otherwise than before saving. The
-- automated amount follows the playhead, which reopening moves, so its points are checked instead.
local function round_trip_changes (view)
	local before = hosted.values_of_text (settings.shown_before_save)
	local changes = {}
	for _, parameter in ipairs (view.parameters) do
		local was, now = before[parameter.id], hosted.shown_value (view, parameter)
		if parameter.id ~= settings.automated and was and now and not hosted.same_value (parameter, was, now) then
			changes[#changes + 1] = parameter.id .. " " .. hosted.figure (was) .. "->" .. hosted.figure (now)
		end
	end
	return changes
end

-- What Ardour shows against what is expected and against what it showed before saving.
local function shown_verdict (view, expected)
	local found = hosted.shown_mismatches (view, expected)
	local changes = round_trip_changes (view)
	if #changes > 0 then
		found[#found + 1] = "changed by saving and reopening: " .. table.concat (changes, ", ")
	end
	return hosted.verdict (found)
end

local function held_verdict (view, expected)
	return hosted.verdict (hosted.held_mismatches (view, expected))
end

local function what_was_saved ()
	return settings.saved_preset ~= "" and settings.saved_preset or "the defaults"
end

-- "Preset, heat at 0.25 by automation": what the check expects.
local function expectation_note (expected)
	return string.format ("%s, %s at %s by automation", what_was_saved (), settings.automated,
		hosted.figure (expected[settings.automated]))
end

-- Rolls from the start, past the automation's rise, and checks while the transport runs.
local function check_while_playing (view, preset_values)
	hosted.roll_from_start_past (0.5)
	local rolling = Session:transport_rolling ()
	local expected = expected_now (view, preset_values)
	local shown, held = shown_verdict (view, expected), held_verdict (view, expected)
	hosted.stop_rolling ()
	write ("reopened", "(reopened, playing)", rolling and "" or "the transport did not roll", shown, held,
		expectation_note (expected))
end

local function main ()
	load_saved_session ()
	local insert = hosted.insert_on_check_track ()
	local parameters = expectations.parameters (settings.parameters)
	local view = hosted.view (insert, format, parameters)
	hosted.settle ()

	local preset_values = saved_preset_values (parameters)
	local expected = expected_now (view, preset_values)
	write ("reopened", "(reopened)", table.concat (automation_problems (view), ", "),
		shown_verdict (view, expected), held_verdict (view, expected), expectation_note (expected))
	check_while_playing (view, preset_values)
end

return function (job_settings, results)
	settings, write, format = job_settings, results, job_settings.format
	main ()
end
