-- An Ardour session with one of our plug-ins on a track: lists the presets Ardour sees, loads the
-- factory presets through Ardour's own preset call from the job's first one on, compares both
-- Ardour's controls and the plug-in's own state with each preset, automates the amount parameter,
-- and saves the session.
--
-- Run through session.lua, which hands it the job's settings and results.
local expectations = require ("expectations")
local hosted = require ("hosted-plugin")

local settings, write, format

-- The Tape section's amount, which both products have.
local automated_id = "heat"

local function factory_presets ()
	if format == "vst3" then
		return expectations.vst3_presets (settings.list ("vstpreset"))
	end
	return expectations.lv2_presets (settings.presets_ttl)
end

local function open_new_session ()
	assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "Ardour has no dummy audio backend")
	local session_dir = settings.session
	assert (create_session (session_dir, session_dir:match ("([^/]+)$"), 48000),
		"Ardour could not create a session in " .. session_dir)
end

local function plugin_info ()
	local info = hosted.find_plugin_info (format, settings.plugin)
	assert (info, "Ardour does not list " .. settings.plugin .. " (" .. format .. ")")
	-- A copy installed elsewhere on the machine must not stand in for the build's. (Ardour gives
	-- an LV2 no path, but LV2_PATH holds nothing else.)
	if format == "vst3" then
		assert (info.path:find (settings.staged, 1, true) == 1,
			"Ardour found " .. settings.plugin .. " at " .. info.path .. ", not in the build")
	end
	return info
end

local function set_of (names)
	local set = {}
	for _, name in ipairs (names) do
		set[name] = true
	end
	return set
end

local function names_not_in (names, set)
	local left = {}
	for _, name in ipairs (names) do
		if not set[name] then
			left[#left + 1] = name
		end
	end
	return left
end

-- Every factory preset must be in Ardour's list; anything else there is only mentioned.
local function report_listed_presets (info, presets)
	local listed, expected = {}, {}
	for record in info:get_presets (false):iter () do
		listed[#listed + 1] = record.label
	end
	for _, preset in ipairs (presets) do
		expected[#expected + 1] = preset.name
	end
	local missing = names_not_in (expected, set_of (listed))
	local extra = names_not_in (listed, set_of (expected))
	if #expected == 0 then
		missing = { "(the build wrote no factory preset files)" }
	end
	write ("listed", #listed, #expected, #missing > 0 and "missing: " .. table.concat (missing, ", ") or "",
		#extra > 0 and "also listed: " .. table.concat (extra, ", ") or "")
end

-- What Ardour's control for the amount shows, the figure users see first: "heat=1".
local function shown_amount (view)
	local parameter = hosted.parameter (view, automated_id)
	local shown = parameter and hosted.shown_value (view, parameter)
	return shown and automated_id .. "=" .. hosted.figure (shown) or automated_id .. " not shown"
end

-- Loads one preset the way Ardour's preset menu does and compares what the controls show and
-- what the plug-in holds with the preset.
local function load_and_compare (insert, view, preset, number)
	local plugin = insert:plugin (0)
	local record = plugin:preset_by_label (preset.name)
	if not record then
		write ("loaded", number, preset.name, "", "Ardour has no preset of this name", "-", "-")
		return false
	end
	write ("loading", number, preset.name)
	local start = ARDOUR.LuaAPI.monotonic_time ()
	local returned = plugin:load_preset (record)
	local ms = (ARDOUR.LuaAPI.monotonic_time () - start) / 1000
	hosted.settle ()

	local problems = {}
	if not returned then
		problems[#problems + 1] = "load_preset returned false"
	end
	if ms > tonumber (settings.load_limit_ms) then
		problems[#problems + 1] = string.format ("slower than %s ms", settings.load_limit_ms)
	end
	local shown, held = "-", "-"
	if not preset.values then
		problems[#problems + 1] = "the preset file holds no state of ours"
	else
		shown = hosted.verdict (hosted.shown_mismatches (view, preset.values))
		held = hosted.verdict (hosted.held_mismatches (view, preset.values))
	end
	write ("loaded", number, preset.name, string.format ("%.1f", ms), table.concat (problems, ", "), shown, held,
		shown_amount (view))
	return returned
end


-- Sets the amount by hand, then draws a rise from a quarter to three quarters of its range over
-- the first quarter second, plays past it, and expects both the control and the plug-in to have
-- followed the line, every other parameter still as loaded.
local function automate_amount (view, loaded_values)
	local parameter = hosted.parameter (view, automated_id)
	local control = view.controls[automated_id]
	if not parameter or not control then
		write ("automation", automated_id .. " has no control in Ardour", "-", "-", "")
		return
	end
	local lower, upper = control:lower (), control:upper ()
	local function at (share)
		return lower + share * (upper - lower)
	end
	control:set_value (at (0.1), PBD.GroupControlDisposition.NoGroup)
	local list = control:alist ()
	list:add (Temporal.timepos_t (0), at (0.25), false, true)
	list:add (Temporal.timepos_t (Session:nominal_sample_rate () // 4), at (0.75), false, true)
	control:set_automation_state (ARDOUR.AutoState.Play)
	hosted.roll_from_start_past (0.5)
	hosted.stop_rolling ()

	local expected = {}
	for id, value in pairs (loaded_values) do
		expected[id] = value
	end
	expected[automated_id] = hosted.in_units (view, parameter, at (0.75))
	local problems = {}
	if control:automation_state () ~= ARDOUR.AutoState.Play then
		problems[#problems + 1] = "automation state is not Play"
	end
	write ("automation", table.concat (problems, ", "), hosted.verdict (hosted.shown_mismatches (view, expected)),
		hosted.verdict (hosted.held_mismatches (view, expected)),
		string.format ("%s automated to %s", automated_id, hosted.figure (expected[automated_id])))
end

local function main ()
	open_new_session ()
	local info = plugin_info ()
	local insert = hosted.add_to_new_track (info)
	local parameters = expectations.parameters (settings.parameters)
	local view = hosted.view (insert, format, parameters)
	local presets = factory_presets ()
	local first = tonumber (settings.first)

	if first == 1 then
		report_listed_presets (info, presets)
	end

	-- The session is saved holding the last preset loaded here, or the defaults.
	local last_loaded, loaded_values = "", expectations.defaults (parameters)
	for number = first, #presets do
		if load_and_compare (insert, view, presets[number], number) then
			last_loaded = presets[number].name
			loaded_values = presets[number].values or loaded_values
		end
	end

	automate_amount (view, loaded_values)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "Ardour could not save the session")
	write ("saved", last_loaded, automated_id, hosted.shown_values_text (view))
end

return function (job_settings, results)
	settings, write, format = job_settings, results, job_settings.format
	main ()
end
